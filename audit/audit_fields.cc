// SPDX-License-Identifier: BSD-3-Clause
#include "audit/audit_fields.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/ascii_text.h"

namespace vemora::audit {
namespace {

// A field's blanks: spaces, tabs and line ends.
std::string_view trimmed(std::string_view text) { return ascii::trim_any_of(text, " \t\r\n"); }

// An optional sign and decimal digits, blanks around it allowed, within the
// 64-bit range. Empty counts as 0.
std::optional<std::int64_t> whole_number(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return 0;
  // from_chars accepts a minus but no plus, so the plus is dropped by hand. What follows must be
  // non-empty and without a minus, which keeps "+" and "+-5" from passing as numbers.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters, as in "12x" or "1.5", and values outside the 64-bit range are refused
  // rather than cut short.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_auto(std::string_view text) {
  text = trimmed(text);
  if (text.size() != 4) return false;
  // Setting bit 0x20 folds ASCII capitals to small letters, so "AUTO" matches too. The length test
  // above keeps std::equal inside the literal.
  return std::equal(text.begin(), text.end(), "auto", [](char c, char a) { return (c | 0x20) == a; });
}

std::int64_t zero_means(std::int64_t value, std::int64_t replacement) { return value == 0 ? replacement : value; }

}  // namespace

// The order must follow AUDIT_FIELDS, since read_audit_fields reads the texts back by index.
AuditFieldTexts field_texts_for(const AuditSettings& settings) {
  return {settings.start_number ? std::to_string(*settings.start_number) : std::string("auto"),
          std::to_string(settings.min_number),
          std::to_string(settings.max_checks),
          std::to_string(settings.timeout.count()),
          std::to_string(settings.object_timeout.count()),
          std::to_string(settings.batch_size)};
}

std::variant<std::optional<std::int64_t>, FieldError> _start_value(std::string_view text) {
  // The empty test has to come before whole_number, which would turn an empty text into 0 and so
  // into start number 1.
  if (trimmed(text).empty() || is_auto(text)) return std::optional<std::int64_t>();
  const std::optional<std::int64_t> value = whole_number(text);
  if (!value) return FieldError{AuditField::kStart, std::string(text)};
  return std::optional<std::int64_t>(std::max<std::int64_t>(1, *value));
}

std::variant<AuditSettings, FieldError> read_audit_fields(const AuditFieldTexts& texts) {
  const auto start = _start_value(texts[0]);
  if (const auto* error = std::get_if<FieldError>(&start)) return *error;
  std::array<std::int64_t, AUDIT_FIELD_COUNT> values{};
  // Starts at 1 because the start field is already read. The first bad field ends the loop, and
  // its text goes back untrimmed.
  for (std::size_t i = 1; i < AUDIT_FIELD_COUNT; ++i) {
    const std::optional<std::int64_t> value = whole_number(texts[i]);
    if (!value) return FieldError{AUDIT_FIELDS[i].field, texts[i]};
    values[i] = *value;
  }
  AuditSettings settings;
  settings.start_number = std::get<std::optional<std::int64_t>>(start);
  settings.min_number = std::max<std::int64_t>(1, values[1]);
  settings.max_checks = std::max<std::int64_t>(0, values[2]);
  // The replacement for 0 comes before the lower bound: 0 becomes 30, while 3 and -7 become 5. The
  // other order would turn 0 into 5.
  settings.timeout = std::chrono::seconds(std::max<std::int64_t>(5, zero_means(values[3], 30)));
  settings.object_timeout = std::chrono::seconds(std::max<std::int64_t>(30, zero_means(values[4], 300)));
  // Clamped while still 64-bit, so the cast to int cannot overflow: 0 gives 1000, -4 gives 1 and
  // 3000000000 gives 2147483647.
  settings.batch_size = static_cast<int>(
      std::clamp<std::int64_t>(zero_means(values[5], 1000), 1, std::numeric_limits<int>::max()));
  settings.progress_every = 100;
  return settings;
}

std::string field_error_text(const FieldError& error) {
  // The enum value is the index, so AuditField and AUDIT_FIELDS must keep the same order.
  const auto& info = AUDIT_FIELDS[static_cast<std::size_t>(error.field)];
  return std::string("Feld \"") + info.label + "\": \"" + error.text +
         "\" ist keine ganze Zahl. Der Audit wurde nicht gestartet.";
}

}  // namespace vemora::audit
