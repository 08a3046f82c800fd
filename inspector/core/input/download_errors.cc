// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/input/download_errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "inspector/core/text/text_lines.h"
#include "inspector/core/text/ui_texts.h"
#include "net/http.h"

namespace vemora::inspector {
namespace {

// Turns errors into text for message boxes and the log. The overloads taking an exception_ptr go
// through with_exception, which rethrows the error to get at the exception and hands it to the
// overload or lambda that does the work. A null pointer or something not derived from
// std::exception is reported as "unknown error". Time-outs are recognised first by the transport's
// error kind, then by their wording.
template <typename F>
auto with_exception(std::exception_ptr error, F&& f) -> decltype(f(std::declval<const std::exception&>())) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // Called inside the handler, while the exception is sure to be alive; the result must
    // therefore not refer to it.
    return f(e);
  } catch (...) {
  }
  return f(std::runtime_error("unknown error"));
}

}  // namespace

bool is_timeout_error(const std::exception& error) {
  if (const auto* http = dynamic_cast<const net::HttpError*>(&error); http && http->kind() == net::HttpError::Kind::kTimeout)
    return true;
  const std::string text = error.what();
  // "ZEITÜBERSCHREITUNG" lowers only in its ASCII letters.
  return contains_ignoring_case(text, "timed out") || contains_ignoring_case(text, "timeout") ||
         contains_ignoring_case(text, "zeitüberschreitung") || contains_ignoring_case(text, "zeitÜberschreitung");
}

std::string _format_download_exception(const std::exception& error, std::string_view source, std::string_view lang) {
  if (!is_timeout_error(error)) return error.what();
  const std::string s(source.empty() ? std::string_view("Download") : source);
  return ui_text(lang, "input", "download_timeout", {{"source", s}});
}

std::string _format_download_exception(std::exception_ptr error, std::string_view source, std::string_view lang) {
  return with_exception(error, [&](const std::exception& e) { return _format_download_exception(e, source, lang); });
}

std::string error_representation(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  // __cxa_demangle returns memory from malloc, so it must be released with free and not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Keeps what follows the last "::", so "std::runtime_error" becomes "runtime_error". If
  // demangling failed, the raw type name is used.
  if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name + "(" + error.what() + ")";
}

std::string error_representation(std::exception_ptr error) {
  return with_exception(error, [](const std::exception& e) { return error_representation(e); });
}

std::string error_text(std::exception_ptr error) {
  return with_exception(error, [](const std::exception& e) { return std::string(e.what()); });
}

}  // namespace vemora::inspector
