# The Debian package of the client (cpack -G DEB, see tools/package.sh): the
# program, its assets, icon and menu entry (installed by src/app), the
# AppStream metainfo, the manual page, the copyright file and the changelog.
# Run-time libraries are found by dpkg-shlibdeps from what the program links.

include(GNUInstallDirs)
set(package_name hidden-figures)
set(package_maintainer "The hidden-figures developers <maintainers@users.noreply.c-seed-6484b7df.example>"
    CACHE STRING "Maintainer named in the Debian package")

# The changelog and the metainfo name the release; they must name this one.
foreach(file changelog org.example.hidden_figures.metainfo.xml)
    file(READ ${PROJECT_SOURCE_DIR}/packaging/${file} text)
    string(FIND "${text}" "${PROJECT_VERSION}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "packaging/${file} does not name version ${PROJECT_VERSION}: add its release")
    endif()
endforeach()

# Debian wants manual pages and changelogs compressed, without a time stamp
# (-n) so that equal sources give equal packages.
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
foreach(pair "hidden-figures.6;hidden-figures.6.gz" "changelog;changelog.gz")
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    add_custom_command(OUTPUT ${packaging_out}/${compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}
        COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/${source} > ${packaging_out}/${compressed}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source})
    list(APPEND packaging_files ${packaging_out}/${compressed})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${packaging_files})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.example.hidden_figures.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_out}/hidden-figures.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package_name})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${package_maintainer}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "谁是真人 (hidden-figures)：多人在线派对游戏的玩家客户端")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "几名真人玩家和一群由服务器操控的机器人在同一张地图上走动，
所有角色看起来都差不多。
找出藏在机器人中的其他真人并给他们安放炸弹，回应机器人的集体宣誓，
拆除自己身上的炸弹，灾害来临时躲进避难所；最后留下的真人获胜。
游戏服务器的地址在构建时确定。")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see, because the program does not link it: the
# CJK font that every screen's style names (found through fontconfig at run
# time), and the system's certificate authorities, against which the game
# server's certificate is verified (Qt reads them from /etc/ssl/certs).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, ca-certificates")
# Folders and files with Debian's usual modes, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
