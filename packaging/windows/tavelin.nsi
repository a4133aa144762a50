; The Windows installer: Tavelin in Program Files, a Start menu entry, and an uninstaller
; that Windows' "Apps" list knows. Installed there, Tavelin keeps options.xml in
; %APPDATA%\Tavelin, as Program Files takes no file from the user.
;   makensis -DVERSION=1.0 -DSTAGE=<folder of the zip's files> -DOUTFILE=<setup.exe> tavelin.nsi
; A 64-bit installer, as the programs are: it runs where they can run, and sees the 64-bit
; Program Files and registry.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

Name "Tavelin ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavelin"
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavelin"

!insertmacro MUI_PAGE_DIRECTORY
Page custom PathPage PathPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

; The page that offers the programs' folder on PATH, for tavelin-cli in any console: off unless
; ticked, or /PATH given to a silent install.
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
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
    File "${STAGE}\README.md"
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
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavelin.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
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
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Left by versions that kept their options beside the programs.
    Delete "$INSTDIR\options.xml"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
