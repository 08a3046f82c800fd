// SPDX-License-Identifier: BSD-3-Clause
#include "inspector/core/text/message_texts.h"

namespace vemora::inspector {
namespace {

// The texts of the window's own input fields and boxes, whichever concern asks.
constexpr TableText TEXTS[] = {
    {"number_expected",
     "Please enter a number, for example 2.5 or 2,5.",
     "Bitte eine Zahl eingeben, zum Beispiel 2,5 oder 2.5."},
    {"number_ambiguous",
     "\"{text}\" can be read in more than one way. Please write one decimal separator, a point or a comma, "
      "and no thousands separators: 2.5 or 2,5.",
     "\"{text}\" ist nicht eindeutig. Bitte nur ein Dezimaltrennzeichen schreiben, Punkt oder Komma, "
      "und keine Tausendertrennzeichen: 2,5 oder 2.5."},
    {"number_below_minimum",
     "Please enter a value of at least {minimum}.",
     "Bitte einen Wert von mindestens {minimum} eingeben."},
    {"number_above_maximum",
     "Please enter a value of at most {maximum}.",
     "Bitte einen Wert von höchstens {maximum} eingeben."},
};

}  // namespace

// The returned span views TEXTS, which has static storage, so the table can be passed by value and
// its entries stay valid. Entries are ordered key, English, German. The braced names {text},
// {minimum} and {maximum} leave here unfilled and must be spelled alike in both languages, so that
// one substitution serves either.
MessageTable fields_messages() { return {"fields", TEXTS}; }

}  // namespace vemora::inspector
