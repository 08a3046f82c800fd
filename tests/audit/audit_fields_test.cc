// SPDX-License-Identifier: BSD-3-Clause
#include "audit/audit_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vemora::audit {
namespace {

// The window's six field texts with some replaced.
AuditFieldTexts texts(std::initializer_list<std::pair<AuditField, std::string>> changes) {
  // The enum value serves as the index into the array, so the fields' enum order has to be the
  // order of the texts. If a field is given twice, the last text stands.
  AuditFieldTexts result = field_texts_for(AuditSettings{});
  for (const auto& [field, text] : changes) result[static_cast<std::size_t>(field)] = text;
  return result;
}

// Checks the defaults twice, against literal texts and against the field table, so a change to
// either the settings or the table alone is noticed. "auto" is the text of a start number that is
// not set.
TEST(AuditFields, InitialTextsAreTheDefaults) {
  EXPECT_EQ(field_texts_for(AuditSettings{}), (AuditFieldTexts{"auto", "1", "0", "30", "300", "1000"}));
  for (std::size_t i = 0; i < AUDIT_FIELD_COUNT; ++i) {
    EXPECT_EQ(field_texts_for(AuditSettings{})[i], AUDIT_FIELDS[i].initial_text);
  }
  // Values that differ from the defaults have to reach their own fields: 6 and 10 appear in the
  // first and fourth text, and the other four stay as they were.
  AuditSettings given;
  given.start_number = 6;
  given.timeout = std::chrono::seconds(10);
  EXPECT_EQ(field_texts_for(given), (AuditFieldTexts{"6", "1", "0", "10", "300", "1000"}));
}

// One field's text and the complete settings expected from it. Every other field keeps its
// default, so a case also fails if its text disturbs a neighbouring setting. An empty `start`
// means that no start number is set.
struct FieldCase {
  const char* name;
  AuditField field;
  std::string text;
  std::optional<std::int64_t> start;
  std::int64_t min_number, max_checks, timeout, object_timeout;
  int batch_size;
};

// Adds nothing to the base class; its name ties the test body to the list of cases below.
class FieldRules : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldRules, GiveTheSettings) {
  const FieldCase& c = GetParam();
  const auto read = read_audit_fields(texts({{c.field, c.text}}));
  // Has to be an ASSERT: the std::get below would throw if the texts had been refused. The message
  // after it is evaluated only on failure, when the result does hold a FieldError.
  ASSERT_TRUE(std::holds_alternative<AuditSettings>(read)) << field_error_text(std::get<FieldError>(read));
  const AuditSettings& s = std::get<AuditSettings>(read);
  EXPECT_EQ(s.start_number, c.start);
  EXPECT_EQ(s.min_number, c.min_number);
  EXPECT_EQ(s.max_checks, c.max_checks);
  EXPECT_EQ(s.timeout.count(), c.timeout);
  EXPECT_EQ(s.object_timeout.count(), c.object_timeout);
  EXPECT_EQ(s.batch_size, c.batch_size);
  // No case has a column for this value, because none of the six fields sets it; it has to keep
  // its default whatever the texts say.
  EXPECT_EQ(s.progress_every, 100);
}

using F = AuditField;
constexpr auto none = std::nullopt;
// Zero and negative numbers take different ways. For both timeouts and the batch size, 0 means the
// default, while other values below the minimum are raised to it: timeout "0" gives 30 but "-1"
// and "2" give 5, and batch "0" gives 1000 but "-4" gives 1. The start number has no such default
// for 0, so "0" and "-5" both become 1, and a blank text acts like "auto". A batch of 9999999999
// fits 64 bits but not an int, and is capped at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Window, FieldRules,
    ::testing::Values(FieldCase{"Defaults", F::kStart, "auto", none, 1, 0, 30, 300, 1000},
                      FieldCase{"AutoInAnyCase", F::kStart, " AUTO ", none, 1, 0, 30, 300, 1000},
                      FieldCase{"EmptyStartSearches", F::kStart, "  ", none, 1, 0, 30, 300, 1000},
                      FieldCase{"StartAsGiven", F::kStart, " 612 ", 612, 1, 0, 30, 300, 1000},
                      FieldCase{"NegativeStartIsOne", F::kStart, "-5", 1, 1, 0, 30, 300, 1000},
                      FieldCase{"ZeroStartIsOne", F::kStart, "0", 1, 1, 0, 30, 300, 1000},
                      FieldCase{"PlusSign", F::kStart, "+7", 7, 1, 0, 30, 300, 1000},
                      FieldCase{"MinimumZeroIsOne", F::kMinimum, "0", none, 1, 0, 30, 300, 1000},
                      FieldCase{"MinimumNegativeIsOne", F::kMinimum, "-3", none, 1, 0, 30, 300, 1000},
                      FieldCase{"MinimumAsGiven", F::kMinimum, "400", none, 400, 0, 30, 300, 1000},
                      FieldCase{"MaxChecksNegativeIsUnlimited", F::kMaxChecks, "-2", none, 1, 0, 30, 300, 1000},
                      FieldCase{"MaxChecksAsGiven", F::kMaxChecks, "3", none, 1, 3, 30, 300, 1000},
                      FieldCase{"TimeoutTwoIsFive", F::kTimeout, "2", none, 1, 0, 5, 300, 1000},
                      FieldCase{"TimeoutZeroIsThirty", F::kTimeout, "0", none, 1, 0, 30, 300, 1000},
                      FieldCase{"TimeoutEmptyIsThirty", F::kTimeout, "", none, 1, 0, 30, 300, 1000},
                      FieldCase{"TimeoutNegativeIsFive", F::kTimeout, "-1", none, 1, 0, 5, 300, 1000},
                      FieldCase{"ObjectTimeoutTenIsThirty", F::kObjectTimeout, "10", none, 1, 0, 30, 30, 1000},
                      FieldCase{"ObjectTimeoutZeroIsDefault", F::kObjectTimeout, "0", none, 1, 0, 30, 300, 1000},
                      FieldCase{"ObjectTimeoutAsGiven", F::kObjectTimeout, "45", none, 1, 0, 30, 45, 1000},
                      FieldCase{"BatchZeroIsDefault", F::kBatchSize, "0", none, 1, 0, 30, 300, 1000},
                      FieldCase{"BatchNegativeIsOne", F::kBatchSize, "-4", none, 1, 0, 30, 300, 1},
                      FieldCase{"BatchBeyondIntIsCapped", F::kBatchSize, "9999999999", none, 1, 0, 30, 300,
                                2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

// One text that cannot be read as a whole number, with the full message expected for it.
struct RefusedCase {
  const char* name;
  AuditField field;
  std::string text;
  std::string message;
};

// Kept apart from FieldRules because these cases expect an error and have no settings to compare.
class RefusedFields : public ::testing::TestWithParam<RefusedCase> {};

// Checks the field in the error as well as the message, since a caller can use the enum value
// without reading the text.
TEST_P(RefusedFields, NameTheFieldAndItsText) {
  const RefusedCase& c = GetParam();
  const auto read = read_audit_fields(texts({{c.field, c.text}}));
  ASSERT_TRUE(std::holds_alternative<FieldError>(read));
  EXPECT_EQ(std::get<FieldError>(read).field, c.field);
  EXPECT_EQ(field_error_text(std::get<FieldError>(read)), c.message);
}

// These cases mark the edge of what is accepted. Blanks around a number are fine in " 612 ", but
// not inside, as in "1 0"; one sign is fine, two are not; "auto" is a word of its own, so
// "automatic" is refused. A number of twenty digits is too large for 64 bits and is refused, not
// capped like the ten-digit batch size above. The message quotes the text as typed.
INSTANTIATE_TEST_SUITE_P(
    Window, RefusedFields,
    ::testing::Values(
        RefusedCase{"Letters", F::kTimeout, "abc",
                    "Feld \"Timeout\": \"abc\" ist keine ganze Zahl. Der Audit wurde nicht gestartet."},
        RefusedCase{"StartWord", F::kStart, "automatic",
                    "Feld \"Startnummer\": \"automatic\" ist keine ganze Zahl. Der Audit wurde nicht gestartet."},
        RefusedCase{"Fraction", F::kObjectTimeout, "1.5",
                    "Feld \"Objekt-Timeout\": \"1.5\" ist keine ganze Zahl. Der Audit wurde nicht gestartet."},
        RefusedCase{"InnerBlank", F::kMinimum, "1 0",
                    "Feld \"Minimum\": \"1 0\" ist keine ganze Zahl. Der Audit wurde nicht gestartet."},
        RefusedCase{"TwoSigns", F::kMaxChecks, "+-3",
                    "Feld \"Max. Prüfungen (0=unbegrenzt)\": \"+-3\" ist keine ganze Zahl. Der Audit wurde nicht "
                    "gestartet."},
        RefusedCase{"BeyondSixtyFourBits", F::kBatchSize, "99999999999999999999",
                    "Feld \"Batchgröße\": \"99999999999999999999\" ist keine ganze Zahl. Der Audit wurde nicht "
                    "gestartet."}),
    [](const auto& info) { return std::string(info.param.name); });

// With two bad fields the error names the one that comes first in the field order, here the
// minimum before the batch size, so one message is given at a time.
TEST(AuditFields, TheFirstBadFieldIsNamed) {
  const auto read = read_audit_fields(texts({{F::kMinimum, "x"}, {F::kBatchSize, "y"}}));
  ASSERT_TRUE(std::holds_alternative<FieldError>(read));
  EXPECT_EQ(std::get<FieldError>(read).field, F::kMinimum);
}

}  // namespace
}  // namespace vemora::audit
