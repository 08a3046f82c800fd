// The curl_* entry points this build uses, forwarding to a libcurl loaded on
// first use. The type-checking wrappers of curl.h would rename our own
// definitions, so they are off in this file only.
#define CURL_DISABLE_TYPECHECK 1
#include "net/curl_loader.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

#ifndef VEMORA_CURL_SONAME
#define VEMORA_CURL_SONAME "libcurl.so.4"
#endif

namespace vemora::net {
namespace {

struct CurlLibrary {
  std::string error;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

template <typename Function>
bool bind(void* handle, const char* name, Function& target, std::string& error) {
  void* symbol = ::dlsym(handle, name);
  if (symbol == nullptr) {
    if (error.empty()) error = std::string(VEMORA_CURL_SONAME) + " has no " + name;
    return false;
  }
  target = reinterpret_cast<Function>(symbol);
  return true;
}

CurlLibrary load() {
  CurlLibrary lib;
  // Kept for the life of the process: handles and global state live in it.
  void* handle = ::dlopen(VEMORA_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    lib.error = why ? why : std::string("cannot load ") + VEMORA_CURL_SONAME;
    return lib;
  }
  bool complete = bind(handle, "curl_global_init", lib.global_init, lib.error) &
                  bind(handle, "curl_easy_init", lib.easy_init, lib.error) &
                  bind(handle, "curl_easy_cleanup", lib.easy_cleanup, lib.error) &
                  bind(handle, "curl_easy_setopt", lib.easy_setopt, lib.error) &
                  bind(handle, "curl_easy_getinfo", lib.easy_getinfo, lib.error) &
                  bind(handle, "curl_easy_perform", lib.easy_perform, lib.error) &
                  bind(handle, "curl_easy_strerror", lib.easy_strerror, lib.error) &
                  bind(handle, "curl_slist_append", lib.slist_append, lib.error) &
                  bind(handle, "curl_slist_free_all", lib.slist_free_all, lib.error);
  if (!complete) return CurlLibrary{lib.error};
  return lib;
}

const CurlLibrary& library() {
  static const CurlLibrary lib = load();
  return lib;
}

}  // namespace

const std::string& curl_load_error() { return library().error; }

}  // namespace vemora::net

using vemora::net::library;

extern "C" {

CURLcode curl_global_init(long flags) {
  return library().global_init ? library().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() { return library().easy_init ? library().easy_init() : nullptr; }

void curl_easy_cleanup(CURL* curl) {
  if (library().easy_cleanup) library().easy_cleanup(curl);
}

// The option's number says what its one argument is; each kind is passed on
// as it was read.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  const auto& lib = library();
  if (!lib.easy_setopt) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = lib.easy_setopt(curl, option, va_arg(args, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    code = lib.easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    // data and function pointers, and blobs, which are passed by pointer
    code = lib.easy_setopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return code;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  const auto& lib = library();
  if (!lib.easy_getinfo) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  CURLcode code = lib.easy_getinfo(curl, info, va_arg(args, void*));
  va_end(args);
  return code;
}

CURLcode curl_easy_perform(CURL* curl) {
  return library().easy_perform ? library().easy_perform(curl) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  return library().easy_strerror ? library().easy_strerror(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return library().slist_append ? library().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (library().slist_free_all) library().slist_free_all(list);
}

}  // extern "C"
