// SPDX-License-Identifier: BSD-3-Clause
#include "compare/csv_report.h"

#include <gtest/gtest.h>

namespace vemora::compare {
namespace {

TEST(CsvReport, ZeroRowsGiveOneEmptyHeaderLine) { EXPECT_EQ(csv_report_text({}), "\xEF\xBB\xBF\r\n"); }

TEST(CsvReport, SortedColumnsMinimalQuotingCrLf) {
  const std::vector<ComparisonRow> rows = {
      {{"object", "433"}, {"verdict", "Stationscodes gleich"}, {"cli_error", ""}, {"mpc_by", "LINEAR, Socorro"}},
      {{"object", "7"}, {"verdict", "say \"hi\""}, {"cli_error", "line1\nline2"}, {"mpc_by", "Ä\r"}},
  };
  EXPECT_EQ(csv_report_text(rows),
            "\xEF\xBB\xBF"
            "cli_error,mpc_by,object,verdict\r\n"
            ",\"LINEAR, Socorro\",433,Stationscodes gleich\r\n"
            "\"line1\nline2\",\"Ä\r\",7,\"say \"\"hi\"\"\"\r\n");
}

TEST(CsvReport, PathSwapsTheExtension) {
  EXPECT_EQ(csv_report_path("/r/reports/vemora_cli_random_compare.html"),
            std::filesystem::path("/r/reports/vemora_cli_random_compare.csv"));
  EXPECT_EQ(csv_report_path("/r/out"), std::filesystem::path("/r/out.csv"));
}

}  // namespace
}  // namespace vemora::compare
