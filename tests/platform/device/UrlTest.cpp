/*
 * Runs a table of addresses through Url::IsAllowed, covering plain web addresses, other schemes, a
 * missing host, unwanted characters and excessive length.
 */
#include "platform/device/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://hordedash.example/privacy/", true},
        {"http://hordedash.example/terms?lang=en&x=1", true},
        {"https://play.google.com/store/apps/details?id=com.hordedash.game", true},
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://hordedash.example/", false},
        {"https://hordedash.example/a b", false},
        {"https://hordedash.example/\"; rm -rf ~", false},
        {"https://hordedash.example/\n", false},
        {"https://hordedash.example/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(hd::Url::IsAllowed(c.url), c.allowed);
        // Open is tried only on refused addresses, since an allowed one could really launch a
        // browser on the machine running the test.
        if (!c.allowed) {
            EXPECT_FALSE(hd::Url::Open(c.url));
        }
    }
}

}  // namespace
