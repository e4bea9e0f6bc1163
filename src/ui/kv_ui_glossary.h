// The glossary: one line for every figure the screens show, saying what it
// means and how to raise it. The tooltips and the guide's glossary pages both
// read it, so a figure is explained in one place.
#pragma once

#include <cstdint>
#include <string>

struct TGlossaryEntry {
  const char* Word;  // the figure's label as the screens draw it
  const char* Also;  // its longer label on the records, or nullptr
  std::string Line;  // what it means, then how to raise it
};

constexpr int32_t GlossarySize = 36;
extern const TGlossaryEntry Glossary[GlossarySize];

// "Land: cultivated fields, ...", the entry of Word (either label; "Str (Strength): ..." for
// the short one); "" when the glossary has none.
std::string GlossaryLine(const std::string& Word);
// Each word of Words ("Gold", or "Gold / Food") with its line, one line a word.
std::string GlossaryLines(const std::string& Words);

// Rule page Page (0..RulePages - 1) of the guide, with the numbers of the
// campaign's rules, or the default rules when none is loaded.
std::string GuideRulePage(int32_t Page);

// The guide's rule pages come first; its glossary pages follow, so many entries to a page.
constexpr int32_t RulePages = 6, GlossaryPerPage = 6;
constexpr int32_t GuidePages = RulePages + (GlossarySize + GlossaryPerPage - 1) / GlossaryPerPage;
