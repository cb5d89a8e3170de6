; The Windows installer of glyphdeck and harfpad. scripts/package-windows.sh runs makensis with
;   -DVERSION=1.2.3 -DARCH=x86|x64 -DPROGRAMS=<folder of the .exe files> -DDATA=<data folder>
;   -DLANGUAGES=<generated .nsh> -DOUTFILE=<installer>
; Per-user (no administrator needed, the default) or per-machine; silent with /S, where
; /CurrentUser or /AllUsers chooses and /AutostartGlyphdeck, /AutostartHarfpad ask for the
; programs to start with Windows. The uninstaller removes what the installer put there, by name.
Unicode true
!if ${ARCH} == x64
  Target amd64-unicode
  !define MULTIUSER_USE_PROGRAMFILES64
!endif

!define PRODUCT "Glyphdeck"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glyphdeck"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey LegalCopyright "Glyphdeck contributors"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include "${LANGUAGES}"

!define MUI_ICON "${DATA}\glyphdeck.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\glyphdeck.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Glyphdeck"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Glyphdeck and Harfpad" SectionPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\glyphdeck.exe"
  File "${PROGRAMS}\harfpad.exe"
  File "/oname=default.txt" "${DATA}\languages\turkish.txt"
  File "/oname=README.txt" "${DATA}\README.txt"
  SetOutPath "$INSTDIR\languages"
  !insertmacro InstallLanguages
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Glyphdeck.lnk" "$INSTDIR\glyphdeck.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Harfpad.lnk" "$INSTDIR\harfpad.exe"
  ; Typing that leaves the clipboard alone, for those who keep their copies there.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Glyphdeck (type directly).lnk" "$INSTDIR\glyphdeck.exe" \
    "--type-directly"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Harfpad (type directly).lnk" "$INSTDIR\harfpad.exe" \
    "--type-directly"

  ; SHCTX is HKCU for a per-user installation, HKLM for a per-machine one.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Glyphdeck contributors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glyphdeck.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start Glyphdeck with Windows" SectionAutostartGlyphdeck
  WriteRegStr SHCTX "${RUN_KEY}" "Glyphdeck" '"$INSTDIR\glyphdeck.exe"'
SectionEnd

Section /o "Start Harfpad with Windows" SectionAutostartHarfpad
  WriteRegStr SHCTX "${RUN_KEY}" "Harfpad" '"$INSTDIR\harfpad.exe"'
SectionEnd

Function .onInit
  !if ${ARCH} == x64
    SetRegView 64
  !endif
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AutostartGlyphdeck" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionAutostartGlyphdeck}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AutostartHarfpad" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SectionAutostartHarfpad}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\glyphdeck.exe"
  Delete "$INSTDIR\harfpad.exe"
  Delete "$INSTDIR\default.txt"
  Delete "$INSTDIR\README.txt"
  !insertmacro UninstallLanguages
  RMDir "$INSTDIR\languages"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay, and so does their folder.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\Glyphdeck.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Harfpad.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Glyphdeck (type directly).lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Harfpad (type directly).lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegValue SHCTX "${RUN_KEY}" "Glyphdeck"
  DeleteRegValue SHCTX "${RUN_KEY}" "Harfpad"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  !if ${ARCH} == x64
    SetRegView 64
  !endif
  !insertmacro MULTIUSER_UNINIT
FunctionEnd
