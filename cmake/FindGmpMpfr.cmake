# GMP and MPFR, found once for the whole tree, as the imported targets GMP::gmp and
# MPFR::mpfr (which brings GMP with it). The cache variables MPFR_LIB, GMP_LIB and
# MPFR_INCLUDE may be set beforehand to point elsewhere (tests/cross/run.sh points an
# architecture without them at a stand-in). gmp.h lies in the compiler's own multiarch
# include directory, so only mpfr.h is looked for.
find_library(MPFR_LIB mpfr)
find_library(GMP_LIB gmp)
find_path(MPFR_INCLUDE mpfr.h)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(GmpMpfr REQUIRED_VARS MPFR_LIB GMP_LIB MPFR_INCLUDE)

if(GmpMpfr_FOUND AND NOT TARGET MPFR::mpfr)
  add_library(GMP::gmp UNKNOWN IMPORTED)
  set_target_properties(GMP::gmp PROPERTIES IMPORTED_LOCATION "${GMP_LIB}")
  add_library(MPFR::mpfr UNKNOWN IMPORTED)
  set_target_properties(MPFR::mpfr PROPERTIES
    IMPORTED_LOCATION "${MPFR_LIB}"
    INTERFACE_INCLUDE_DIRECTORIES "${MPFR_INCLUDE}"
    INTERFACE_LINK_LIBRARIES GMP::gmp)
endif()
