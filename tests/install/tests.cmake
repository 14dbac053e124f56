# Installing into a temporary prefix and building the Debian package, each
# checked file by file. Both need the program and the data built first, and
# both rewrite the build's install_manifest.txt, so they never run at once.
add_test(NAME InstallBuildsTheProgramAndItsData
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}
                 --target tolmark_data $<$<TARGET_EXISTS:tolmark>:tolmark>)
set_tests_properties(InstallBuildsTheProgramAndItsData PROPERTIES
  FIXTURES_SETUP tolmark_installable TIMEOUT 600)

if(TOLMARK_SDL)
  set(tolmark_installs_program 1)
else()
  set(tolmark_installs_program 0)
endif()
add_test(NAME InstallPutsEveryFileInItsPlaceAndTheManifestRemovesThem
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_install.sh
                 ${CMAKE_BINARY_DIR} ${tolmark_installs_program})
set_tests_properties(InstallPutsEveryFileInItsPlaceAndTheManifestRemovesThem PROPERTIES
  FIXTURES_REQUIRED tolmark_installable RESOURCE_LOCK tolmark_install_manifest TIMEOUT 120)

find_program(TOLMARK_DPKG_DEB dpkg-deb)
if(TOLMARK_SDL AND TOLMARK_DPKG_DEB)
  add_test(NAME PackageHoldsTheGameItsFilesAndItsSdlDependency
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_package.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(PackageHoldsTheGameItsFilesAndItsSdlDependency PROPERTIES
    FIXTURES_REQUIRED tolmark_installable RESOURCE_LOCK tolmark_install_manifest TIMEOUT 300)
endif()

# make run installs only the game's set of packages: the game's build needs no
# other (its objects' dependency files are read, so it runs after the build).
add_test(NAME GameBuildNeedsOnlyTheGamePackages
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_packages.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(GameBuildNeedsOnlyTheGamePackages PROPERTIES
  FIXTURES_REQUIRED tolmark_installable SKIP_RETURN_CODE 77 TIMEOUT 300)
# make headless adds only the headless set.
if(TARGET tolmark-headless)
  add_test(NAME HeadlessDriverNeedsOnlyTheGameAndHeadlessPackages
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_packages.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} headless)
  set_tests_properties(HeadlessDriverNeedsOnlyTheGameAndHeadlessPackages PROPERTIES
    FIXTURES_REQUIRED tolmark_installable SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

add_test(NAME UninstallRemovesTheFilesAndTheDirectoriesInstallMade
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_uninstall.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(UninstallRemovesTheFilesAndTheDirectoriesInstallMade PROPERTIES
  FIXTURES_REQUIRED tolmark_installable RESOURCE_LOCK tolmark_install_manifest TIMEOUT 300)
