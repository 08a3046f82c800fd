// SPDX-License-Identifier: BSD-3-Clause
// The floor of a warm run: what any program must do to turn a list of obs80
// lines whose answers are all in the response cache into vemora_cli's two
// output files, on one thread, and nothing more:
//   1. read the input lines;
//   2. make each line's cache key (SHA-256 of the version, endpoint and line);
//   3. read each key's stored answer, 500 keys per query, the file mapped;
//   4. inflate every answer;
//   5. write the bytes of the detail file and the CSV table.
// It leaves out everything between answer and bytes: checking the stored
// request, parsing the answers, building rows, the ID check, geometry,
// discovery and formatting. The output bytes are those vemora_cli wrote for the
// same input (given as files, mapped, and written out as they are).
//
// usage: cache_floor DB API_URL INPUT DETAIL TABLE OUT_DIR
// Prints the number of answers found, their inflated size and the bytes written.
#include <fcntl.h>
#include <libdeflate.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t CHUNK = 500;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

class MappedFile {
 public:
  explicit MappedFile(const char* path) {
    int fd = ::open(path, O_RDONLY);
    if (fd < 0) fail(std::string("cannot open ") + path);
    struct stat st {};
    ::fstat(fd, &st);
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ > 0) {
      data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data_ == MAP_FAILED) fail(std::string("cannot map ") + path);
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (size_ > 0) ::munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view text() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

std::string_view trimmed(std::string_view line) {
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

void write_all(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) fail("cannot write " + path);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) fail("cannot write " + path);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

int run(char** argv) {
  const std::string api_url = argv[2];
  MappedFile input(argv[3]);

  // Keys, one per non-empty line.
  std::vector<std::string> keys;
  {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const EVP_MD* sha256 = EVP_sha256();
    std::string message;
    std::string_view rest = input.text();
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      std::string_view line = trimmed(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (line.empty()) continue;
      message.assign("wamo-api-v1");
      message += '\0';
      message += api_url;
      message += '\0';
      message += line;
      message += '\0';
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int size = 0;
      EVP_DigestInit_ex(ctx, sha256, nullptr);
      EVP_DigestUpdate(ctx, message.data(), message.size());
      EVP_DigestFinal_ex(ctx, digest, &size);
      keys.emplace_back(reinterpret_cast<const char*>(digest), size);
    }
    EVP_MD_CTX_free(ctx);
  }

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    fail(std::string("cannot open ") + argv[1]);
  }
  sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::string sql = "SELECT response_json_z FROM wamo_cache WHERE key_hash IN (";
  for (std::size_t i = 0; i < CHUNK; ++i) sql += i == 0 ? "?" : ", ?";
  sql += ")";
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));

  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<char> buffer(1 << 20);
  std::size_t found = 0;
  std::size_t inflated = 0;
  for (std::size_t start = 0; start < keys.size(); start += CHUNK) {
    sqlite3_reset(query);
    sqlite3_clear_bindings(query);
    for (std::size_t i = start; i < keys.size() && i < start + CHUNK; ++i) {
      sqlite3_bind_blob(query, static_cast<int>(i - start + 1), keys[i].data(), static_cast<int>(keys[i].size()),
                        SQLITE_STATIC);
    }
    while (sqlite3_step(query) == SQLITE_ROW) {
      const void* blob = sqlite3_column_blob(query, 0);
      const int size = sqlite3_column_bytes(query, 0);
      std::size_t produced = 0;
      if (libdeflate_zlib_decompress(inflater, blob, static_cast<std::size_t>(size), buffer.data(), buffer.size(),
                                     &produced) != LIBDEFLATE_SUCCESS) {
        fail("damaged answer");
      }
      ++found;
      inflated += produced;
    }
  }
  libdeflate_free_decompressor(inflater);
  sqlite3_finalize(query);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  const std::string out_dir = argv[6];
  MappedFile detail(argv[4]);
  MappedFile table(argv[5]);
  write_all(out_dir + "/wamo_results.txt", detail.text());
  write_all(out_dir + "/wamo_results_table.csv", table.text());
  std::printf("cache_floor: %zu lines, %zu answers found, %zu bytes inflated, %zu bytes written\n", keys.size(), found,
              inflated, detail.text().size() + table.text().size());
  return found == keys.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: cache_floor DB API_URL INPUT DETAIL TABLE OUT_DIR\n");
    return 2;
  }
  try {
    return run(argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cache_floor: %s\n", error.what());
    return 1;
  }
}
