# Every library comes from the system (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(LibLZMA REQUIRED)
# FFmpeg's libraries: the movie's video and sound codecs, and the picture conversion.
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil libswscale)
# Decoding and drawing movie pictures; Debian's giflib has no .pc, CMake's own module finds it.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(GIF 5 REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2)

if(ORVID_BUILD_SDL)
    find_package(SDL2 REQUIRED CONFIG)
    find_package(SDL2_ttf REQUIRED CONFIG)
    find_package(SDL2_mixer REQUIRED CONFIG)
endif()

# The lesson server and the tests' loopback server. Debian's cpp-httplib ships no CMake
# config; keep the defines its .pc brings.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

if(ORVID_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    if(ORVID_BUILD_SDL)
        # The window test on a bare X server reads the screen and moves the pointer itself.
        find_package(X11 REQUIRED)
    endif()
endif()
if(ORVID_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()

set(ORVID_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of the DejaVu fonts used for text")
