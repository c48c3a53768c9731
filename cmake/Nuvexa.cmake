# The kinds of target that the project is made of.

# Adds every folder directly below the given ones that has a CMakeLists.txt.
function(nuvexa_add_folders)
    foreach(parent IN LISTS ARGN)
        file(GLOB lists CONFIGURE_DEPENDS ${parent}/*/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

# Every source below the current folder, but for subfolders that are targets of their own.
function(nuvexa_folder_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.c)
    file(GLOB nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    foreach(list IN LISTS nested)
        cmake_path(GET list PARENT_PATH folder)
        file(GLOB_RECURSE theirs ${folder}/*)
        list(REMOVE_ITEM sources ${theirs})
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The roots that the project's own includes start from.
add_library(nuvexa_includes INTERFACE)
target_include_directories(nuvexa_includes INTERFACE
    ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)

# nuvexa_add_module(<name> [PUBLIC <targets>] [PRIVATE <targets>]): the current folder as a static library.
function(nuvexa_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
    nuvexa_folder_sources(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC nuvexa_includes ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# The properties of every test.
# GCC 12's leak checker guesses where a loaded library's thread-local storage lies, and crashes when it guesses wrong.
set(NUVEXA_TEST_ENVIRONMENT
    ENVIRONMENT TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp
    ENVIRONMENT_MODIFICATION ASAN_OPTIONS=string_append::intercept_tls_get_addr=0)

# nuvexa_add_test(<label> [LINK <targets>] [NEEDS <targets>]): the current folder as the program <label>_tests.
# NEEDS names what the tests load or start at run time. CTest runs each test in a process of its own.
function(nuvexa_add_test label)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;NEEDS")
    nuvexa_folder_sources(sources)
    add_executable(${label}_tests ${sources})
    target_link_libraries(${label}_tests PRIVATE testsupport GTest::gmock GTest::gtest_main ${arg_LINK})
    target_compile_options(${label}_tests PRIVATE -O1)
    if(arg_NEEDS)
        add_dependencies(${label}_tests ${arg_NEEDS})
    endif()
    gtest_discover_tests(${label}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES LABELS ${label} TIMEOUT 300 ${NUVEXA_TEST_ENVIRONMENT})
endfunction()

# nuvexa_add_benchmark(<name> SOURCES <files> [LINK <targets>] [NEEDS <targets>]): the program <name>_bench.
# The target `benchmarks` builds them all.
function(nuvexa_add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK;NEEDS")
    add_executable(${name}_bench ${arg_SOURCES})
    add_dependencies(benchmarks ${name}_bench)
    target_link_libraries(${name}_bench PRIVATE benchsupport ${arg_LINK})
    if(arg_NEEDS)
        add_dependencies(${name}_bench ${arg_NEEDS})
    endif()
endfunction()

# nuvexa_embed(<target> <name> <file>): the file's bytes as resources::k<name> in "resources/<name>.h". The file may
# be one that the build makes.
function(nuvexa_embed target name file)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/${name}.h)
    cmake_path(ABSOLUTE_PATH file)
    add_custom_command(OUTPUT ${header} DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake VERBATIM
        COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DINPUT=${file} -DOUTPUT=${header}
            -P ${PROJECT_SOURCE_DIR}/cmake/Embed.cmake)
    target_sources(${target} PRIVATE ${header})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()
