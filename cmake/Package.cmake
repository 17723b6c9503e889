# `make deb`: the installed tree as a Debian package, korvanel_VERSION_ARCH.deb. Its library
# dependencies are computed from the programs and modules it holds (dpkg-shlibdeps). The
# MIME, application and icon caches are refreshed by the file triggers of the packages that
# own them (shared-mime-info, desktop-file-utils, hicolor-icon-theme), so its maintainer
# scripts are only the ldconfig calls CPack adds for anything under /usr/lib.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(KORVANEL_MAINTAINER "The Korvanel developers <maintainers@korvanel.org>" CACHE STRING
    "The Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT ${KORVANEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for .KRV demo archives")
set(CPACK_PACKAGE_DESCRIPTION "Korvanel plays .KRV demo archives: a byte-code script, packed 32-bit
x86 code parts that draw 16-bit frames, pictures, and tracker-module music that
the parts keep in step with. The code parts run natively, each in a seccomp
sandbox of its own. With krvtool, the authoring kit, and a thumbnailer that
shows demo archives in the file manager.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Title bars and close buttons on Wayland come from libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
# Building parts of one's own with the kit's CMake package.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, gcc-multilib, binutils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORVANEL_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageManPages.cmake)
include(CPack)
