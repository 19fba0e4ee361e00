#pragma once

#include <curl/curl.h>

namespace Orsk::SoundLibrary {

// The functions of the HTTP library that the transfers call. The program does not link the
// library but loads it on the thread of the first transfer, the sound library's list update
// at start: the dynamic loader then maps neither it nor the two dozen libraries it needs in
// turn (TLS, Kerberos, LDAP and more) before the program's main function, on the way to the
// window; they are loaded beside it instead.
struct SCurlFunctions {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*multiWakeup)(CURLM*);
    CURLMcode (*multiCleanup)(CURLM*);
};

// The library's functions, with the library loaded and its global state set up on the first
// call since the last ReleaseCurl(); nullptr when it cannot be loaded, lacks one of them or
// fails to set up, which the transfers report as a failed start. Any thread may call it.
const SCurlFunctions* AcquireCurl();

// Ends the library's global state if AcquireCurl() set it up, once no transfer runs; the
// library stays loaded and the next AcquireCurl() sets it up again.
void ReleaseCurl();

} // namespace Orsk::SoundLibrary
