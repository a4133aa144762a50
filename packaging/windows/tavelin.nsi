; The Windows installer: Tavelin in Program Files, a Start menu entry, and an uninstaller
; that Windows' "Apps" list knows. Installed there, Tavelin keeps options.xml in
; %APPDATA%\Tavelin, as Program Files takes no file from the user.
;   makensis -DVERSION=1.0 -DVERSION_NUMBERS=1.0.0.0 -DCOPYRIGHT=<LICENSE's line>
;            -DSTAGE=<folder of the zip's files>
;            -DIMAGES=<folder of header.bmp, wizard.bmp, licence.txt> -DOUTFILE=<setup.exe>
;            tavelin.nsi
; (package-windows.sh makes the images and the licence page.)
; A 64-bit installer, as the programs are: it runs where they can run, and sees the 64-bit
; Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "Tavelin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavelin"
RequestExecutionLevel admin
; The installer's own name at the foot of every page, rather than NSIS's.
BrandingText "Tavelin ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavelin"
!define PUBLISHER "Tavelin developers"

; The look: Tavelin's icon, its pictures on the welcome and finish pages and in the header.
!define MUI_ICON "${__FILEDIR__}\..\..\res\tavelin.ico"
!define MUI_UNICON "${__FILEDIR__}\..\..\res\tavelin.ico"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${IMAGES}\header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${IMAGES}\header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${IMAGES}\wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${IMAGES}\wizard.bmp"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; The licences are for reading: nothing in them asks the user to agree before installing.
!define MUI_PAGE_HEADER_TEXT "$(LicenceHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(LicenceSubheader)"
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${IMAGES}\licence.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
Page custom PathPage PathPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunTavelin)"
!define MUI_FINISHPAGE_RUN_FUNCTION StartTavelin
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.ConfirmLeave
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

LangString RunTavelin ${LANG_KOREAN} "Tavelin 실행"
LangString RunTavelin ${LANG_ENGLISH} "Run Tavelin"
LangString TavelinRunning ${LANG_KOREAN} "Tavelin이 실행 중입니다. Tavelin을 닫은 뒤 $\"다시 시도$\"를 누르십시오."
LangString TavelinRunning ${LANG_ENGLISH} "Tavelin is running. Close Tavelin, then choose $\"Retry$\"."
LangString LicenceHeader ${LANG_KOREAN} "라이선스"
LangString LicenceHeader ${LANG_ENGLISH} "Licences"
LangString LicenceSubheader ${LANG_KOREAN} "Tavelin은 자유 소프트웨어입니다."
LangString LicenceSubheader ${LANG_ENGLISH} "Tavelin is free software."
LangString LicenceTop ${LANG_KOREAN} "Tavelin과 그 안에 든 라이브러리의 라이선스입니다."
LangString LicenceTop ${LANG_ENGLISH} "The licences of Tavelin and of the libraries it includes."
LangString LicenceBottom ${LANG_KOREAN} "동의할 것은 없습니다. 이 라이선스는 Tavelin을 고치고 나누어 줄 수 있는 자유를 말합니다. 전문은 설치 폴더의 licences 폴더에 있습니다."
LangString LicenceBottom ${LANG_ENGLISH} "There is nothing to agree to: these licences say what you may do in changing and sharing Tavelin. Their whole texts are installed into the $\"licences$\" folder."

; The setup program's own version, for Explorer's Details tab.
VIProductVersion "${VERSION_NUMBERS}"
VIFileVersion "${VERSION_NUMBERS}"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductName" "Tavelin"
VIAddVersionKey /LANG=${LANG_KOREAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_KOREAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_KOREAN} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_KOREAN} "FileDescription" "Tavelin 설치 프로그램"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Tavelin"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Tavelin Setup"

; A running tavelin.exe holds the mutex Local\TavelinRunning (ui/running_mark.cpp): its files
; could not be replaced or removed. Asks until it is closed; the error flag is set when the
; user gives up, and always in a silent run, which has no one to ask.
!macro TAVELIN_CLOSED_FUNCTION un
Function ${un}TavelinClosed
    Push $0
    ClearErrors
    retry:
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\TavelinRunning") p .r0'
        StrCmp $0 0 closed
        System::Call 'kernel32::CloseHandle(p r0)'
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(TavelinRunning)" /SD IDCANCEL IDRETRY retry
        Pop $0
        SetErrors
        Return
    closed:
        Pop $0
FunctionEnd
!macroend
!insertmacro TAVELIN_CLOSED_FUNCTION ""
!insertmacro TAVELIN_CLOSED_FUNCTION "un."

Function .onInit
    Call TavelinClosed
    ${If} ${Errors}
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

; Once more just before the files go in: Tavelin may have been started since.
Function DirectoryLeave
    Call TavelinClosed
    ${If} ${Errors}
        Abort
    ${EndIf}
FunctionEnd

; Through Explorer, so that Tavelin runs as the user who logged on rather than elevated as the
; installer is: an elevated window would take no file dragged from Explorer, and would keep
; the options of the administrator whose password was given.
Function StartTavelin
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tavelin.exe"'
FunctionEnd

Function un.onInit
    Call un.TavelinClosed
    ${If} ${Errors}
        SetErrorLevel 2
        Abort
    ${EndIf}
FunctionEnd

Function un.ConfirmLeave
    Call un.TavelinClosed
    ${If} ${Errors}
        Abort
    ${EndIf}
FunctionEnd

; The page that offers the programs' folder on PATH, for tavelin-cli in any console: off unless
; ticked, or /PATH given to a silent install.
!include "nsDialogs.nsh"
Var AddToPath
Var AddToPathBox
LangString PATH_TITLE ${LANG_KOREAN} "명령줄"
LangString PATH_TITLE ${LANG_ENGLISH} "Command line"
LangString PATH_SUBTITLE ${LANG_KOREAN} "tavelin-cli를 어느 명령 프롬프트에서나 쓰려면"
LangString PATH_SUBTITLE ${LANG_ENGLISH} "To use tavelin-cli in any console"
LangString PATH_BOX ${LANG_KOREAN} "Tavelin 폴더를 PATH에 추가 (모든 사용자)"
LangString PATH_BOX ${LANG_ENGLISH} "Add Tavelin's folder to PATH (for every user)"

Function PathPage
    !insertmacro MUI_HEADER_TEXT "$(PATH_TITLE)" "$(PATH_SUBTITLE)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateCheckbox} 0 0 100% 12u "$(PATH_BOX)"
    Pop $AddToPathBox
    ${If} $AddToPath == ${BST_CHECKED}
        ${NSD_Check} $AddToPathBox
    ${EndIf}
    nsDialogs::Show
FunctionEnd

Function PathPageLeave
    ${NSD_GetState} $AddToPathBox $AddToPath
FunctionEnd

Section "Tavelin"
    SetShellVarContext all  ; the Start menu of every user, as Program Files serves them all
    SetOutPath "$INSTDIR"
    File "${STAGE}\tavelin.exe"
    File "${STAGE}\tavelin-cli.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}\licences\*.txt"
    SetOutPath "$INSTDIR\locale\ko\LC_MESSAGES"
    File "${STAGE}\locale\ko\LC_MESSAGES\tavelin.mo"
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Tavelin.lnk" "$INSTDIR\tavelin.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavelin"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavelin.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; The size Apps shows, in KB: every file installed, the uninstaller too.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    ; Explorer's entries, from the program's one list of them (as the zip's copy writes them).
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/PATH" $R1
    ${IfNot} ${Errors}
        StrCpy $AddToPath ${BST_CHECKED}
    ${EndIf}
    ${If} $AddToPath == ${BST_CHECKED}
        nsExec::Exec '"$INSTDIR\tavelin.exe" --register --all-users --path'
    ${Else}
        nsExec::Exec '"$INSTDIR\tavelin.exe" --register --all-users'
    ${EndIf}
    Pop $R0
    ${If} $R0 != 0
        DetailPrint "tavelin.exe --register --all-users: $R0"
    ${EndIf}
SectionEnd

; The user's options in %APPDATA% stay: they are the user's, not the program's.
Section "Uninstall"
    SetShellVarContext all
    ; Explorer's entries and the folder on PATH, while the program that knows them is there.
    nsExec::Exec '"$INSTDIR\tavelin.exe" --unregister --all-users'
    Pop $R0
    Delete "$SMPROGRAMS\Tavelin.lnk"
    Delete "$INSTDIR\licences\*.txt"
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\locale\ko\LC_MESSAGES\tavelin.mo"
    RMDir "$INSTDIR\locale\ko\LC_MESSAGES"
    RMDir "$INSTDIR\locale\ko"
    RMDir "$INSTDIR\locale"
    Delete "$INSTDIR\tavelin.exe"
    Delete "$INSTDIR\tavelin-cli.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Left by versions that kept their options beside the programs, or their README in
    ; Markdown.
    Delete "$INSTDIR\options.xml"
    Delete "$INSTDIR\README.md"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
