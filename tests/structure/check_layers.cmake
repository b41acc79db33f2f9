# Checks that every folder includes only the folders it may: the core (content, view, index,
# bookmarks, search, clipboard) and the reader's own dialogs never reach up into app/, the core
# folders include each other only downward, and a platform backend is included only where a
# program picks its backend. The global include path lets any file include any other, in
# quotes or in angle brackets, so only a check like this one catches a folder that reaches up.
#
#   cmake -DROOT=<source folder> -P check_layers.cmake
#
# Prints every include that breaks the rules and fails when there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "check_layers: set ROOT to the folder to check")
endif()

# Folders of their own inside another: the two backends are not the platform interface (the
# interface never includes them), and the tests' shared book builders are not the tests.
set(inner_folders platform/qt platform/headless tests/support)
set(backends platform/qt platform/headless)

# folder -> the project folders its files may include (its own always allowed).
set(core platform content view index search clipboard bookmarks)
set(allowed_platform          "")
set(allowed_platform/qt       "platform")
set(allowed_platform/headless "platform")
set(allowed_content           "platform")
set(allowed_view              "platform;content")
set(allowed_index             "platform;content;view")
set(allowed_search            "platform;content;view")
set(allowed_clipboard         "platform;content;view")
set(allowed_bookmarks         "platform;content;view;index")
set(allowed_dialogs           "${core}")
set(allowed_resources         "platform")
set(allowed_tests/support     "platform;content")
# The tools and the reader pick a backend, but only in their entry points (below).
set(allowed_tools             "${core};resources;${backends}")
set(allowed_app               "${core};dialogs;resources;${backends}")
# Fuzz targets run the core on the deterministic backend, with the tests' book builders and
# the book tool's compiler as input makers.
set(allowed_fuzz              "${core};dialogs;tools;platform/headless;tests/support")
# Single headers a folder may include beyond its folders: the book check's fuzz target holds
# the tool's check against the reader's own test of a --book file, so it needs that one.
set(allowed_headers_fuzz      "app/book_file.h")
# Benchmarks time what the user waits for: the reader's own commands and start (so app/), on
# the real backend and on the deterministic one, with the book tool and the tests' builders.
set(allowed_bench             "${core};dialogs;tools;resources;app;${backends};tests/support")

# In these folders a backend may be included only by an entry point: the reader's main, a
# tool's main (vaelo-book-render's is tools/render/main.cpp), and each command a tool's main
# hands its arguments to.
set(entry_point_folders app tools)
set(entry_points "^app/main\\.cpp$" "^tools/[^/]+/main\\.cpp$" "^tools/.+_command\\.cpp$")

set(folders ${core} ${backends} dialogs resources tests/support tools app fuzz bench)
set(project_folders ${folders} tests)

# The folder a path lies in: an inner folder, else its first component.
function(folder_of path out)
    foreach(inner IN LISTS inner_folders)
        if(path MATCHES "^${inner}/")
            set(${out} "${inner}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    string(REGEX MATCH "^[^/]+" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
endfunction()

function(is_entry_point file out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(pattern IN LISTS entry_points)
        if(file MATCHES "${pattern}")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">]")
set(broken 0)
foreach(top IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp")
    foreach(file IN LISTS files)
        folder_of("${file}" folder)
        # platform/ globs its backends too: each file is checked once, under its own folder.
        if(NOT folder STREQUAL top)
            continue()
        endif()
        file(STRINGS "${ROOT}/${file}" includes REGEX "${include_line}")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "${include_line}.*" "\\1" target "${line}")
            folder_of("${target}" reached)
            if(NOT reached IN_LIST project_folders OR reached STREQUAL folder
               OR target IN_LIST allowed_headers_${folder})
                continue()
            endif()
            if(NOT reached IN_LIST allowed_${folder})
                set(may "${allowed_${folder}}")
                if(may STREQUAL "")
                    set(may "itself")
                endif()
                message("${file} includes ${target}: ${folder}/ may include only ${may}")
                math(EXPR broken "${broken} + 1")
            elseif(reached IN_LIST backends AND folder IN_LIST entry_point_folders)
                is_entry_point("${file}" entry)
                if(NOT entry)
                    message("${file} includes ${target}: in ${folder}/ only an entry point includes a backend")
                    math(EXPR broken "${broken} + 1")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(broken GREATER 0)
    message(FATAL_ERROR "${broken} include(s) reach a folder they may not")
endif()
