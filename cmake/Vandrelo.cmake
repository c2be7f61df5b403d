# Project-wide build rules: warnings, sanitizers (VANDRELO_SANITIZE: address and undefined
# behaviour; VANDRELO_TSAN: threads; VANDRELO_FUZZ: both of the first with the coverage of
# libFuzzer, clang only) and the layering of the libraries.
#
# Two kinds of library exist. A logic library (vandrelo_logic_library) may link QtCore and other
# logic libraries only; a window library (vandrelo_ui_library) may also link QtGui and QtWidgets.
# vandrelo_check_layers(), called once at the end of the top-level file, walks the link graph of
# every logic library and stops the configuration when one of them reaches QtGui or QtWidgets.

set_property(GLOBAL PROPERTY VANDRELO_LOGIC_TARGETS "")

function(vandrelo_compile_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VANDRELO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(VANDRELO_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    if(VANDRELO_TSAN)
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=thread)
    endif()
    if(VANDRELO_FUZZ)
        # The code under the fuzz targets carries the fuzzer's coverage counters; only the fuzz
        # targets themselves link the fuzzer's runtime and its main (fuzz/CMakeLists.txt).
        target_compile_options(${target} PRIVATE
            -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
            -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()

# vandrelo_logic_library(name SOURCES files... LINKS targets...)
# A library without compiled sources (headers only) becomes an interface library.
function(_vandrelo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    set(compiled ${ARG_SOURCES})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(compiled)
        add_library(${name} STATIC ${ARG_SOURCES})
        vandrelo_compile_options(${name})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    else()
        add_library(${name} INTERFACE ${ARG_SOURCES})
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()

function(vandrelo_logic_library name)
    _vandrelo_library(${name} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VANDRELO_LOGIC_TARGETS ${name})
endfunction()

function(vandrelo_ui_library name)
    _vandrelo_library(${name} ${ARGN})
endfunction()

function(vandrelo_executable name)
    add_executable(${name} ${ARGN})
    vandrelo_compile_options(${name})
endfunction()

function(_vandrelo_collect_links target out_var)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND queue ${aliased})
        endif()
        foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(libs ${current} ${prop})
            if(libs)
                foreach(lib IN LISTS libs)
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
                    list(APPEND queue ${lib})
                endforeach()
            endif()
        endforeach()
    endwhile()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(vandrelo_check_layers)
    get_property(logic GLOBAL PROPERTY VANDRELO_LOGIC_TARGETS)
    foreach(target IN LISTS logic)
        _vandrelo_collect_links(${target} reached)
        foreach(forbidden Qt6::Widgets Qt6::Gui Qt::Widgets Qt::Gui)
            if(forbidden IN_LIST reached)
                message(FATAL_ERROR
                    "Logic library '${target}' links ${forbidden}; only window libraries may.")
            endif()
        endforeach()
    endforeach()
endfunction()
