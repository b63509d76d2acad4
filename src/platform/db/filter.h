#pragma once
// The filter text of client datasets, as the screens write it: comparisons of fields with
// literals or other fields ("PreQtd>=0", "GrpDsc='BEBIDAS' and SbgDsc='SUCOS'",
// "(PreQtd<=PreMin and PreMin<>0)", "NcmSem=1"), joined by and, or, not and parentheses;
// "is null" and "is not null". Texts are quoted with single quotes ('' inside); a text
// compared with = that ends in a single * matches by its start ('BEB*'); ** inside quotes is a
// star of the text itself ('BEB**' is the name "BEB*"). Numbers use a point.
#include <memory>
#include <string>
#include <string_view>

class TDataSet;

// A text as a literal of a filter that matches that text only: single quotes, '' and ** inside
// (a group named with a quote or ending in "*" filters as any other; the SQL quoting of
// QuotedStr is not a filter's).
std::string FilterLiteral(std::string_view text);

class TFilterExpression {
public:
  // EDatabaseError when the text is not a filter.
  static std::shared_ptr<const TFilterExpression> Compile(std::string_view text);
  virtual ~TFilterExpression() = default;
  // Whether the dataset's current (or filtering) row passes. Unknown fields raise.
  virtual bool Matches(TDataSet& ds, bool caseInsensitive) const = 0;
};
