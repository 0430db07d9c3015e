# Checks the library graph of src/: every library links only libraries of a
# lower layer, and every header a library includes from another library comes
# from one it links itself (not through another library's PUBLIC link).
#   cmake -DROOT=<source dir> -P check_layers.cmake
# Exits non-zero listing every breach.
cmake_minimum_required(VERSION 3.25)

# Bottom to top, one layer a string; a library may link only libraries of the layers below its own.
set(layers
    "cy_data"
    "cy_engine cy_widgets cy_updater"
    "cy_catalogue cy_updater_window"
    "cy_session cy_kb"
    "cy_consult cy_rx cy_records"
    "cy_print cy_admin cy_cashier cy_pharmacy"
    "cy_consult_ui cy_rx_ui cy_records_ui cy_print_ui cy_admin_ui cy_cashier_ui cy_pharmacy_ui"
    "cy_app")

set(rank 0)
foreach(layer IN LISTS layers)
    separate_arguments(names UNIX_COMMAND "${layer}")
    foreach(name IN LISTS names)
        set(rank_${name} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

# Each library with the folder its headers are included from and its own sources.
file(GLOB lists RELATIVE "${ROOT}/src" "${ROOT}/src/*/CMakeLists.txt" "${ROOT}/src/*/ui/CMakeLists.txt")
set(libraries)
foreach(list IN LISTS lists)
    get_filename_component(folder "${list}" DIRECTORY)
    file(READ "${ROOT}/src/${list}" text)
    string(REGEX MATCHALL "add_library\\([^)]*\\)" blocks "${text}")
    foreach(block IN LISTS blocks)
        string(REGEX MATCH "add_library\\(([A-Za-z_]+)" found "${block}")
        set(library ${CMAKE_MATCH_1})
        if(NOT DEFINED library_${folder})
            set(library_${folder} ${library})
        endif()
        set(folder_${library} ${folder})
        string(REGEX MATCHALL "[A-Za-z_0-9]+\\.(h|cpp)" sources_${library} "${block}")
        string(REGEX MATCH "target_link_libraries\\(${library}([^)]*)\\)" found "${text}")
        string(REGEX MATCHALL "cy_[a-z_]+" links_${library} "${CMAKE_MATCH_1}")
        list(APPEND libraries ${library})
    endforeach()
endforeach()

set(problems)
foreach(library IN LISTS libraries)
    if(NOT DEFINED rank_${library})
        list(APPEND problems "${library} (src/${folder_${library}}) has no layer in tests/layers/check_layers.cmake")
        continue()
    endif()
    foreach(link IN LISTS links_${library})
        if(NOT DEFINED rank_${link} OR NOT rank_${link} LESS rank_${library})
            list(APPEND problems "${library} links ${link}, which is not below it")
        endif()
    endforeach()
    foreach(source IN LISTS sources_${library})
        set(path "src/${folder_${library}}/${source}")
        file(STRINGS "${ROOT}/${path}" includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "^#include \"([a-z]+)/(ui/)?" found "${line}")
            set(from "${CMAKE_MATCH_1}")
            if(CMAKE_MATCH_2)
                set(from "${from}/ui")
            endif()
            set(needed ${library_${from}})
            if(needed AND NOT needed STREQUAL library AND NOT needed IN_LIST links_${library})
                list(APPEND problems "${path}: ${line} needs ${needed}, which ${library} does not link")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "library layers: ${rank} layers, no breach")
