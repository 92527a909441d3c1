# Compiler settings shared by every target of the project.

# Strict warnings for our own code; third-party headers come in as system headers.
function(orvane_strict_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # A newer Qt deprecates more: a user's build warns and goes on. CI hides everything
    # deprecated up to 6.8 instead, so a new use fails there.
    if(NOT ORVANE_STRICT_QT_API)
      target_compile_options(${target} PRIVATE -Wno-error=deprecated-declarations)
    endif()
  endif()
endfunction()

if(ORVANE_STRICT_QT_API)
  add_compile_definitions(QT_DISABLE_DEPRECATED_UP_TO=0x060800 QT_DISABLE_DEPRECATED_BEFORE=0x060800)
endif()

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A GoogleTest program, registered with ctest under the given label.
#   orvane_add_gtest(NAME name LABEL core SOURCES a.cpp ... LIBS lib ...)
function(orvane_add_gtest)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  orvane_strict_warnings(${T_NAME})
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# A Qt Test program, run on the offscreen platform, registered with ctest.
#   orvane_add_qtest(NAME name LABEL ui SOURCES a.cpp ... LIBS lib ... [BOTH_FACES])
# With BOTH_FACES, for a program whose checks depend on the window's face, it runs twice
# through tests/ui/with_face.sh: as NAME with the design face (skipped, and listed as not
# run, where it is missing) and as NAME_without_design_face with the face hidden.
function(orvane_add_qtest)
  cmake_parse_arguments(T "BOTH_FACES" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  orvane_strict_warnings(${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(NOT T_BOTH_FACES)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${environment}")
    return()
  endif()
  set(with_face ${PROJECT_SOURCE_DIR}/tests/ui/with_face.sh)
  add_test(NAME ${T_NAME} COMMAND ${with_face} design $<TARGET_FILE:${T_NAME}>)
  add_test(NAME ${T_NAME}_without_design_face
    COMMAND ${with_face} fallback $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} ${T_NAME}_without_design_face PROPERTIES LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
  set_tests_properties(${T_NAME} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
