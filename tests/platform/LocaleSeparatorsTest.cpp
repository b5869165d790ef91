/*
 * Checks that decimalSeparator, thousandsSeparator and timeSeparator follow QLocale's default,
 * which each case switches through a scoped guard.
 */
#include "platform/LocaleSeparators.h"

#include <gtest/gtest.h>

namespace {

// previous_ is default-constructed, so it captures the current default before the body replaces
// it. The destructor restores it, so a failing case leaves no changed locale behind.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

TEST(LocaleSeparators, FollowTheDefaultLocale)
{
    // Comments give the short time format. Where the hour is not first or no mark follows it, the
    // expected time separator is ':'.
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        QChar decimal, thousands, time;
    } cases[] = {
        {QLocale::Turkish, QLocale::Turkey, u',', u'.', u':'},
        {QLocale::English, QLocale::UnitedStates, u'.', u',', u':'},   // "h:mm AP"
        {QLocale::Finnish, QLocale::Finland, u',', QChar(0xA0), u'.'},  // "H.mm"
        {QLocale::Danish, QLocale::Denmark, u',', u'.', u'.'},
        {QLocale::Korean, QLocale::SouthKorea, u'.', u',', u':'},       // "AP h:mm": hour not first
        {QLocale::French, QLocale::Canada, u',', QChar(0xA0), u':'},    // "HH 'h' mm": no mark
    };
    for (const auto& c : cases) {
        const DefaultLocale locale(QLocale(c.language, c.territory));
        SCOPED_TRACE(QLocale().name().toStdString());
        EXPECT_EQ(decimalSeparator(), c.decimal);
        EXPECT_EQ(thousandsSeparator(), c.thousands);
        EXPECT_EQ(timeSeparator(), c.time);
    }
}

} // namespace
