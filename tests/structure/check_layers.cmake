# Checks that every folder includes only the folders it may: the core (content, view, index,
# bookmarks, search, clipboard) and the reader's own dialogs never reach up into app/, and the
# core folders include each other only downward. The global include path lets any file include
# any other, so only a check like this one catches a folder that reaches up.
#
#   cmake -DROOT=<source folder> -P check_layers.cmake
#
# Prints every include that breaks the rules and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "check_layers: set ROOT to the folder to check")
endif()

# folder -> the project folders its files may include (its own always allowed).
set(allowed_platform  "")
set(allowed_content   "platform")
set(allowed_view      "platform;content")
set(allowed_index     "platform;content;view")
set(allowed_search    "platform;content;view")
set(allowed_clipboard "platform;content;view")
set(allowed_bookmarks "platform;content;view;index")
set(allowed_dialogs   "platform;content;view;index;bookmarks;search;clipboard")
set(allowed_tools     "platform;content;view;index;bookmarks;search;clipboard;resources;tools")
set(folders platform content view index search clipboard bookmarks dialogs tools)
set(project_folders ${folders} app resources tests bench)

set(broken 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
            string(REGEX MATCH "^[^/]+" top "${target}")
            if(NOT top IN_LIST project_folders OR top STREQUAL folder)
                continue()
            endif()
            if(NOT top IN_LIST allowed_${folder})
                message("${file} includes ${target}: ${folder}/ may include only ${allowed_${folder}}")
                math(EXPR broken "${broken} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(broken GREATER 0)
    message(FATAL_ERROR "${broken} include(s) reach a folder they may not")
endif()
