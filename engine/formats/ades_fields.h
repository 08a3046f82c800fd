// SPDX-License-Identifier: BSD-3-Clause
#pragma once

// Shared by the PSV and XML readers of the ADES converter: the few fields the
// conversion reads, resolved once per record without copying values.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "engine/formats/ades.h"
#include "engine/formats/ades_text.h"

namespace vemora::ades_detail {

enum Slot : int {
  SLOT_OBSTIME,
  SLOT_OBSTIMEUTC,
  SLOT_TIME,
  SLOT_RA,
  SLOT_DEC,
  SLOT_STN,
  SLOT_STATION,
  SLOT_OBSSITE,
  SLOT_PERMID,
  SLOT_PERM,
  SLOT_PROVID,
  SLOT_PROV,
  SLOT_OBJECT,
  SLOT_OBJECTID,
  SLOT_DESIGNATION,
  SLOT_TRKSUB,
  SLOT_TRACKLET,
  SLOT_MAG,
  SLOT_PHOTMAG,
  SLOT_BRIGHTNESS,
  SLOT_BAND,
  SLOT_PHOTBAND,
  // Read only for the columns the MPC's tools fill.
  SLOT_DISC,
  SLOT_NOTES,
  SLOT_PROG,
  SLOT_MODE,
  SLOT_ASTCAT,
  SLOT_REF,
  SLOT_PRECTIME,
  SLOT_PRECRA,
  SLOT_PRECDEC,
  SLOT_COUNT
};

// The slot a field name feeds after cleaning, or -1.
int slot_for_name(std::string_view name);

// Values point into the caller's text. For each slot the first field with a
// non-empty value wins, except that a later field of the very same name
// replaces an earlier one.
class SlotValues {
 public:
  void offer(int slot, std::string_view name, std::string_view value) {
    if (slot < 0 || value.empty()) return;
    auto& current = values_[static_cast<std::size_t>(slot)];
    if (!current.empty() && names_[static_cast<std::size_t>(slot)] != name) return;
    current = value;
    names_[static_cast<std::size_t>(slot)] = name;
  }
  std::string_view get(Slot slot) const { return values_[slot]; }
  bool has(Slot slot) const { return !values_[slot].empty(); }
  void clear() {
    values_.fill({});
    names_.fill({});
  }

 private:
  std::array<std::string_view, SLOT_COUNT> values_{};
  std::array<std::string_view, SLOT_COUNT> names_{};
};

// The object field of the last record, kept while the next records name
// their object with the same texts.
class ObjectFieldMemo {
 public:
  const std::optional<std::string>& field(const SlotValues& values, AdesLineStyle style);

 private:
  static constexpr std::array<Slot, 9> KEY_SLOTS = {SLOT_PERMID, SLOT_PERM,        SLOT_PROVID,
                                                    SLOT_PROV,   SLOT_OBJECT,      SLOT_OBJECTID,
                                                    SLOT_DESIGNATION, SLOT_TRKSUB, SLOT_TRACKLET};
  std::array<std::string, KEY_SLOTS.size()> keys_;
  std::optional<std::string> field_;
  bool filled_ = false;
};

// The obs80 lines of resolved records, one at a time.
class Obs80LineWriter {
 public:
  explicit Obs80LineWriter(AdesLineStyle style) : style_(style) {}
  // The line of one record appended to out; false (out left as it was) when
  // the record does not convert.
  bool append(const SlotValues& values, std::string& out);

 private:
  AdesLineStyle style_;
  ObjectFieldMemo objects_;
};

bool append_obs80_line(const SlotValues& values, AdesLineStyle style, std::string& out);

// A PSV header's columns; a column whose name recurs later is not kept,
// since the later column wins.
struct PsvHeader {
  std::vector<std::string_view> names;
  std::vector<int> slots;
  std::vector<bool> kept;
  std::vector<std::size_t> wanted;  // kept columns that feed a slot
  std::vector<bool> wanted_mask;
};

using PsvVisitor = std::function<void(const PsvHeader&, const std::vector<std::string_view>&)>;

// Calls on_record with the header and the values of every PSV record, in
// order; all columns, or only the wanted ones (the others are left empty).
// False when the text has no PSV header.
bool visit_psv_records(std::string_view text, bool all_columns, const PsvVisitor& on_record);

struct FieldView {
  std::string_view name;
  std::string_view value;
  int slot = -1;  // slot_for_name(name)
};

// Called for every element that holds an observation with its non-empty
// children, and the place the record takes among those reported so far:
// records come in document order of their elements, so a record whose
// element encloses records reported before it goes in front of them (no
// ADES document has one; the place is their count otherwise).
using XmlVisitor = std::function<void(std::span<const FieldView> fields, std::size_t place)>;

// False when the text is no acceptable XML: not well-formed, a document
// type declaration, a NUL byte, or nesting too deep to walk.
bool visit_xml_records(std::string_view text, const XmlVisitor& on_record);

}  // namespace vemora::ades_detail
