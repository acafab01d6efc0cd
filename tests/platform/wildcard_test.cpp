#include <gtest/gtest.h>

#include "platform/directory_search.h"
#include "support/test_machine.h"

namespace {

using testing_support::dosText;

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcard, DosRulesForNameAndExtension) {
  const WildcardCase cases[] = {
      // "*.*" takes every name, with or without a dot, the dot entries too.
      {"*.*", "run1.dat", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.*", ".profile", true},
      {"*.*", "a.b.c", true},
      // "*" alone: names without an extension.
      {"*", "README", true},
      {"*", "run1.dat", false},
      {"*", ".", true},
      {"*", "..", true},
      {"*", "name.", true},
      {"*.", "README", true},
      {"*.", "run1.dat", false},
      // An extension pattern takes that extension only (after the last dot).
      {"*.dat", "run1.dat", true},
      {"*.dat", "RUN1.DAT", true},
      {"*.DAT", "run1.dat", true},
      {"*.dat", "run1.da", false},
      {"*.dat", "run1.data", false},
      {"*.dat", "dat", false},
      {"*.dat", "run1.dat.bak", false},
      {"*.bak", "run1.dat.bak", true},
      {"*.d?t", "a.dot", true},
      {"*.d?t", "a.dt", false},
      // "?" is one character, or nothing once the part has ended.
      {"run?.dat", "run1.dat", true},
      {"run?.dat", "run.dat", true},
      {"run?.dat", "run12.dat", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"??", "a", true},
      {"?", "ab", false},
      // "*" takes the rest of its part: what follows it there is not looked at.
      {"r*.dat", "run5.dat", true},
      {"r*.dat", "x.dat", false},
      {"*1.dat", "run2.dat", true},
      {"p*1", "p12", true},
      // Plain names, without regard to case.
      {"p11", "P11", true},
      {"p11", "p12", false},
      {"p11", "p111", false},
      {"", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::matchesWildcard(c.pattern, c.name), c.matches)
        << "\"" << c.pattern << "\" against \"" << c.name << "\"";
}

TEST(Wildcard, CyrillicLettersMatchWithoutRegardToCase) {
  EXPECT_TRUE(dos::matchesWildcard(dosText("отчет.*"), dosText("ОТЧЕТ.txt")));
  EXPECT_TRUE(dos::matchesWildcard(dosText("ЁЛКА?.ТХТ"), dosText("ёлка1.тхт")));
  EXPECT_TRUE(dos::matchesWildcard(dosText("*.ПРМ"), dosText("я.прм")));
  EXPECT_FALSE(dos::matchesWildcard(dosText("отчет.*"), dosText("отчёт.txt")));  // е is not ё
  // Latin look-alikes are other letters: Latin "p" is not Cyrillic "р".
  EXPECT_FALSE(dos::matchesWildcard(dosText("pуль"), dosText("руль")));
}

}  // namespace
