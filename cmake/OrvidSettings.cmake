# Build-time settings of the application. The application reads nothing at run time: these
# cache variables are written into a generated header. The defaults are placeholders on
# reserved example domains with fictional numbers; a real build sets its own.

set(ORVID_LESSON_SERVER_HOST "lessons.example.org" CACHE STRING "Lesson server host[:port] (lessons are fetched from http://HOST/swfs/...)")
set(ORVID_PROBE_HOST "www.example.com" CACHE STRING "Host[:port] whose home page is probed for connectivity")
set(ORVID_INTEGRITY_MANIFEST "" CACHE FILEPATH "sha256sum-format manifest of the lesson files (reference digests)")

set(ORVID_OFFICE_MAP_URL "https://maps.example.com/?q=Velmora+Group+Office" CACHE STRING "Map page of the office")
set(ORVID_OFFICE_PHONE_1 "10005550101" CACHE STRING "Office telephone 1")
set(ORVID_OFFICE_PHONE_2 "10005550102" CACHE STRING "Office telephone 2")
set(ORVID_SALES_PHONE "10005550103" CACHE STRING "Sales telephone")
set(ORVID_MARKETING_MAIL "marketing@example.com" CACHE STRING "Marketing mail address")
set(ORVID_SALES_MAIL "sales@example.com" CACHE STRING "Sales mail address")
set(ORVID_MOBILE_PHONE "10005550104" CACHE STRING "Mobile telephone")
set(ORVID_PROJECTS_PHONE "10005550105" CACHE STRING "Projects telephone")
set(ORVID_MAKER_SITE_URL "http://www.example.com/" CACHE STRING "The maker's web site")
set(ORVID_SIBLING_APP_STORE_URL "https://store.example.net/apps/sibling-app" CACHE STRING "App-store page of the sibling application")
set(ORVID_SOCIAL_PAGE_URL "https://social.example.net/velmoragroup" CACHE STRING "The maker's social-network page")
set(ORVID_EXTENSION_STORE_URL "https://extensions.example.net/orvid-helper" CACHE STRING "Browser-extension store page")

# The manifest is read at build time by the program's own manifest reader (app/CMakeLists.txt).
if(ORVID_INTEGRITY_MANIFEST)
    # Not fatal here: `make run` configures before its lesson server has written its manifest.
    if(NOT EXISTS "${ORVID_INTEGRITY_MANIFEST}")
        message(WARNING "ORVID_INTEGRITY_MANIFEST: no file ${ORVID_INTEGRITY_MANIFEST} (yet); "
                        "the application cannot be built without it")
    endif()
else()
    message(STATUS "No ORVID_INTEGRITY_MANIFEST: no stored lesson will pass its integrity check")
endif()

function(_orvid_cpp_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
foreach(_v LESSON_SERVER_HOST PROBE_HOST OFFICE_MAP_URL OFFICE_PHONE_1 OFFICE_PHONE_2 SALES_PHONE
        MARKETING_MAIL SALES_MAIL MOBILE_PHONE PROJECTS_PHONE MAKER_SITE_URL SIBLING_APP_STORE_URL
        SOCIAL_PAGE_URL EXTENSION_STORE_URL)
    _orvid_cpp_string(ORVID_Q_${_v} "${ORVID_${_v}}")
endforeach()

set(ORVID_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/settings/AppSettingsDefaults.h.in
               ${ORVID_GENERATED_DIR}/orvid/AppSettingsDefaults.h @ONLY)
