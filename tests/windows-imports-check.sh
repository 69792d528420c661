#!/bin/sh
# Every Windows binary of the build needs nothing beside it on a user's
# machine: each DLL it imports must be one of Windows' own. A runtime DLL of
# the compiler (libstdc++, libgcc, winpthread) or any other library is a
# failure. Usage: windows-imports-check.sh OBJDUMP BINARY...
objdump="$1"
shift
[ $# -gt 0 ] || { echo "no binaries given" >&2; exit 2; }

# Windows' own DLLs that programs may import (names compared in lower case)
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll dsound.dll dwmapi.dll
 dwrite.dll dxgi.dll gdi32.dll hid.dll imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll
 rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uuid.dll uxtheme.dll version.dll winhttp.dll
 wininet.dll winmm.dll ws2_32.dll wsock32.dll "

status=0
for binary in "$@"; do
  [ -f "$binary" ] || { echo "missing: $binary" >&2; status=1; continue; }
  imports=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r')
  [ -n "$imports" ] || { echo "$binary: no imports read" >&2; status=1; continue; }
  for dll in $imports; do
    case "$dll" in api-ms-win-*) continue ;; esac   # Windows' API sets
    case "$system_dlls" in
      *" $dll "*) ;;
      *) echo "$binary imports $dll, which is not part of Windows" >&2; status=1 ;;
    esac
  done
  echo "$(basename "$binary"): $(echo $imports | wc -w) Windows DLLs"
done
exit $status
