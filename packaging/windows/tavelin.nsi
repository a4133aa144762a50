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
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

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
SectionEnd

; The user's options in %APPDATA% stay: they are the user's, not the program's.
Section "Uninstall"
    SetShellVarContext all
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
