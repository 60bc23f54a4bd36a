// The part of libcurl the update transfer calls, loaded when the first
// transfer is made rather than when the program starts: libcurl and what it
// pulls in (TLS, Kerberos, LDAP, SSH, IDN...) would cost every start a good
// share of its time, and most runs never check for an update.
// curlLibrary() loads and initialises the library once for the process.
#pragma once

#include <curl/curl.h>

#include <string>

struct TCurlLibrary {
    CURL *(*easyInit)();
    CURLcode (*easySetopt)(CURL *, CURLoption, ...);
    CURLcode (*easyPerform)(CURL *);
    void (*easyCleanup)(CURL *);
    const char *(*easyStrerror)(CURLcode);
};

// Any thread; the first call loads. Null when libcurl cannot be loaded or
// initialised; curlLibraryProblem() then says why.
const TCurlLibrary *curlLibrary();
std::string curlLibraryProblem();
