// SPDX-License-Identifier: BSD-3-Clause
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "audit/backward_audit.h"

namespace vemora::audit {

// The window's six entry fields, in the order of its two rows.
enum class AuditField { kStart, kMinimum, kMaxChecks, kTimeout, kObjectTimeout, kBatchSize };
inline constexpr std::size_t AUDIT_FIELD_COUNT = 6;

struct AuditFieldInfo {
  AuditField field;
  const char* label;
  const char* initial_text;
  int width_chars;
};

inline constexpr std::array<AuditFieldInfo, AUDIT_FIELD_COUNT> AUDIT_FIELDS = {{
    {AuditField::kStart, "Startnummer", "auto", 12},
    {AuditField::kMinimum, "Minimum", "1", 9},
    {AuditField::kMaxChecks, "Max. Prüfungen (0=unbegrenzt)", "0", 9},
    {AuditField::kTimeout, "Timeout", "30", 12},
    {AuditField::kObjectTimeout, "Objekt-Timeout", "300", 9},
    {AuditField::kBatchSize, "Batchgröße", "1000", 9},
}};

// The field texts as the user left them, indexed like AUDIT_FIELDS.
using AuditFieldTexts = std::array<std::string, AUDIT_FIELD_COUNT>;

// The field texts that show the given settings (the initial texts for the defaults).
AuditFieldTexts field_texts_for(const AuditSettings& settings);

// A field that does not hold a whole number: the audit must not start.
struct FieldError {
  AuditField field;
  std::string text;  // as typed
};

// The start field: none when empty or "auto" (any case, blanks around it
// ignored), else the larger of 1 and its value.
std::variant<std::optional<std::int64_t>, FieldError> _start_value(std::string_view text);

// All six fields under the window's rules: lower bounds, and 0 standing for
// the default where 0 would make no sense (time-outs, batch size). Other empty
// fields count as 0. The report interval is the window's fixed 100.
std::variant<AuditSettings, FieldError> read_audit_fields(const AuditFieldTexts& texts);

// "Feld \"Timeout\": \"abc\" ist keine ganze Zahl. Der Audit wurde nicht gestartet."
std::string field_error_text(const FieldError& error);

}  // namespace vemora::audit
