/* The C++ headers <cstdint>, <cstddef>, <limits> and <type_traits> pull in
   the C library's <features.h>, which asks for the 32-bit stub list. The
   .COM programs use no C library, so there is nothing to list; this empty
   file stands in for the 32-bit C library headers the machine does not
   have. */
