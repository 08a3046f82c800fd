// SPDX-License-Identifier: BSD-3-Clause
#include "sources/mpc_site.h"

#include "base/service_urls.h"
#include "net/charset.h"
#include "net/html_text.h"
#include "net/http.h"

namespace vemora {
namespace {

// Builds addresses on the MPC site and fetches pages from it. Requests run through get_text_page;
// get_mpc_page puts the configured base address in front, and fetch_mpc_text on top of that turns
// a bad status into an exception. The path builders for objects encode the name, so that a blank
// or "&" in it cannot break up the query.
bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string mpc_site_url(std::string_view path_and_query) {
  return require_service_url(Service::kMpc) + std::string(path_and_query);
}

std::string mpc_object_page_path(std::string_view object) {
  return std::string(MPC_OBJECT_PAGE_PATH) + percent_encode(object);
}

// "K14U20" with ".html" gives "/mpec/K14/K14U20.html". A code shorter than three characters serves
// whole as the folder name.
std::string mpc_mpec_path(std::string_view packed_code, std::string_view extension) {
  std::string path(MPC_MPEC_PATH);
  path += packed_code.substr(0, 3);
  path += '/';
  path += packed_code;
  path += extension;
  return path;
}

std::string mpc_observation_script_path(std::string_view object_name) {
  return std::string(MPC_OBSERVATION_SCRIPT_PATH) + percent_encode(object_name) + "&obs=y";
}

MpcPage get_text_page(const std::string& url, std::chrono::milliseconds timeout,
                      const std::vector<std::pair<std::string, std::string>>& headers, bool allow_ftp) {
  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.timeout = timeout;
  request.allow_ftp = allow_ftp;
  request.max_response_bytes = TEXT_PAGE_MAX_BYTES;
  for (const auto& [name, value] : headers) request.headers.emplace_back(name, value);
  net::HttpResponse response = net::transport().send(request);
  MpcPage page;
  page.status = response.status;
  page.text = decode_text(response.body, response.declared_charset());
  // Redirects may have moved the page, so the final address is kept; the requested one fills in
  // when the transport reports none.
  page.url = response.effective_url.empty() ? request.url : response.effective_url;
  return page;
}

MpcPage get_mpc_page(std::string_view path_and_query, std::chrono::milliseconds timeout) {
  return get_text_page(mpc_site_url(path_and_query), timeout);
}

std::string fetch_mpc_text(std::string_view path_and_query, std::chrono::milliseconds timeout) {
  MpcPage page = get_mpc_page(path_and_query, timeout);
  // A redirect status that reaches this point is an error as well.
  if (page.status < 200 || page.status > 299) {
    throw MpcPageError(page.status, "MPC site answered HTTP " + std::to_string(page.status) + " for " + page.url);
  }
  // A member of a local is not moved by itself on return; without std::move the whole text would
  // be copied.
  return std::move(page.text);
}

std::string percent_encode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // The bytes must be unsigned: a negative char would give an index outside HEX. The two UTF-8
  // bytes C3 A9 become "%C3%A9".
  for (unsigned char c : text) {
    if (is_unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0x0F];
    }
  }
  return out;
}

std::string decode_text(std::string_view bytes, std::string_view charset) { return net::decode_text(bytes, charset); }

std::string decode_html_entities(std::string_view text) { return net::decode_html_entities(text); }

}  // namespace vemora
