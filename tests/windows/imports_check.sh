#!/usr/bin/env bash
# Fails when a program imports a DLL that Windows itself does not have: a Windows PC would
# refuse to start it (Wine brings its own zlib1.dll and the like, so no Wine run shows this).
#   tests/windows/imports_check.sh PROGRAM.exe...
set -euo pipefail
windows_own='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|uxtheme|shlwapi|version|winspool\.drv|ws2_32|rpcrt4|msvcrt|ucrtbase|api-ms-win-.*|uuid|oleacc|winmm|imm32|dwmapi|shcore|bcrypt|secur32|crypt32|setupapi|wininet|iphlpapi|psapi|dbghelp|opengl32|msimg32)(\.dll)?$'
failed=0
for program in "$@"; do
    while read -r dll; do
        if ! grep -qiE "$windows_own" <<<"$dll"; then
            echo "FAILED: $(basename "$program") needs $dll, which Windows does not have" >&2
            failed=1
        fi
    done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
done
exit "$failed"
