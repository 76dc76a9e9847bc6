; The Windows installer of zorpcot (64-bit), built on Debian by scripts/windows-package.sh:
;   makensis -DVERSION=4.0 -DSTAGE=<folder of the files> -DOUTFILE=<installer.exe> zorpcot.nsi
; It installs zorpcot.exe, the form pictures, the example settings and the README into
; Program Files\zorpcot; creates %ProgramData%\zorpcot\zorpcot.conf from the example only when
; there is none (an upgrade and the uninstaller keep it), readable by users and writable by
; administrators only; registers the uninstaller. /S runs it silently.
; Given -DSIGN=<command>, the uninstaller is signed with `<command> <file>` as it is written.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "LogicLib.nsh"

!ifdef SIGN
  !uninstfinalize '"${SIGN}" "%1"'
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zorpcot"
; Full control for the system and the administrators, reading for the users; nothing inherited
; from ProgramData, where users may add files.
!define SETTINGS_FOLDER_ACL "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)"
!define SETTINGS_FILE_ACL "D:PAI(A;;FA;;;SY)(A;;FA;;;BA)(A;;FRFX;;;BU)"

Name "zorpcot ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\zorpcot"
ShowInstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "zorpcot"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "zorpcot ${VERSION} installer"
VIAddVersionKey "CompanyName" "zorpcot developers"
VIAddVersionKey "LegalCopyright" "zorpcot developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Sets the access list written in SDDL ($1) on the file or folder $0; $2 is 0 on failure.
Function SetAccessList
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w r1, i 1, *p .r3, p 0) i .r2'
  ${If} $2 <> 0
    ; DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION
    System::Call 'advapi32::SetFileSecurityW(w r0, i 0x80000004, p r3) i .r2'
    System::Call 'kernel32::LocalFree(p r3)'
  ${EndIf}
FunctionEnd

Section "zorpcot"
  SetOutPath "$INSTDIR"
  File "${STAGE}\zorpcot.exe"
  File "${STAGE}\COTARBA.JPG"
  File "${STAGE}\COTAGIP.JPG"
  File "${STAGE}\COTMENDOZA.JPG"
  File "${STAGE}\zorpcot.conf.example"
  File "${STAGE}\README.txt"
  ; The help's catalogues, found relative to zorpcot.exe.
  SetOutPath "$INSTDIR\locale\es\LC_MESSAGES"
  File "${STAGE}\locale\es\LC_MESSAGES\zorpcot.mo"
  SetOutPath "$INSTDIR"

  ; $APPDATA is ProgramData for all users.
  ${IfNot} ${FileExists} "$APPDATA\zorpcot\zorpcot.conf"
    CreateDirectory "$APPDATA\zorpcot"
    StrCpy $0 "$APPDATA\zorpcot"
    StrCpy $1 "${SETTINGS_FOLDER_ACL}"
    Call SetAccessList
    ${If} $2 == 0
      Abort "The access list of $0 cannot be set."
    ${EndIf}
    CopyFiles /SILENT "$INSTDIR\zorpcot.conf.example" "$APPDATA\zorpcot\zorpcot.conf"
    StrCpy $0 "$APPDATA\zorpcot\zorpcot.conf"
    StrCpy $1 "${SETTINGS_FILE_ACL}"
    Call SetAccessList
    ${If} $2 == 0
      Abort "The access list of $0 cannot be set."
    ${EndIf}
    DetailPrint "Settings: $APPDATA\zorpcot\zorpcot.conf (complete it as an administrator)"
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "zorpcot"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "zorpcot developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorpcot.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings in ProgramData stay: they are the installation's, and an installation that
; follows takes them up.
Section "Uninstall"
  Delete "$INSTDIR\zorpcot.exe"
  Delete "$INSTDIR\COTARBA.JPG"
  Delete "$INSTDIR\COTAGIP.JPG"
  Delete "$INSTDIR\COTMENDOZA.JPG"
  Delete "$INSTDIR\zorpcot.conf.example"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\locale\es\LC_MESSAGES\zorpcot.mo"
  RMDir "$INSTDIR\locale\es\LC_MESSAGES"
  RMDir "$INSTDIR\locale\es"
  RMDir "$INSTDIR\locale"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
