/*
 * Checks how the ad wrapper gets its ids and how it behaves around a video. A configuration text
 * is taken from the resource tree and parsed into ids, enciphered texts go through a key written
 * as XML, and the device id is an MD5 sum that the network then receives as its user. Each test
 * starts from the fixture's reset state, so one that wants another configuration puts it in place
 * before the first load or Initialize.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "../ServicesFixture.h"
#include "platform/device/DeviceInfo.h"
#include "services/ads/AdvertisementUtility.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/RSAEncryption.h"
#include "services/ads/VrelAdvertisementScript.h"

namespace {

class AdWrapperTest : public ServicesFixture {};

TEST_F(AdWrapperTest, TheShippedConfigurationIsPlainAndGivesEveryId) {
    ASSERT_TRUE(VrelAdvertisementDataHandler::LoadAppToken());
    EXPECT_TRUE(RSAEncryption::IsDecrypted(VrelAdvertisementDataHandler::GetJsonDate()));
    EXPECT_FALSE(VrelAdvertisementDataHandler::GetBannerAppId().empty());
    EXPECT_FALSE(VrelAdvertisementDataHandler::GetVideoId().empty());
    const auto banner = VrelAdvertisementDataHandler::GetBannerId(BannerType::BANNER);
    const auto rectangle = VrelAdvertisementDataHandler::GetBannerId(BannerType::RECTANGLE);
    ASSERT_TRUE(banner && rectangle);
    EXPECT_NE(*banner, *rectangle);
    // A value outside the two kinds gives no id at all, so a caller has to test the result before
    // using it.
    EXPECT_FALSE(VrelAdvertisementDataHandler::GetBannerId(static_cast<BannerType>(2)).has_value());
    EXPECT_TRUE(RSAEncryption::PublicKey().empty());
}

TEST_F(AdWrapperTest, APlainTextWithTheMarkerIsParsedAsItIsWithFurtherMembers) {
    // The array under extra and the changed order of the members must not disturb the four ids
    // that are read.
    UseConfiguration(R"({"iosVideoUnitId":"i","extra":[1,2],"bannerUnitId":"b","rectangleUnitId":"r",)"
                     R"("bannerAppId":"a","videoAppKey":"v"})");
    // GetAppToken hands the parsed ids back, while LoadAppToken is the call that fills the shared
    // copy.
    const auto data = VrelAdvertisementDataHandler::GetAppToken();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bannerUnitId, "b");
    EXPECT_EQ(data->rectangleUnitId, "r");
    EXPECT_EQ(data->bannerAppId, "a");
    EXPECT_EQ(data->videoAppKey, "v");
    EXPECT_FALSE(VrelAdvertisementDataHandler::advertisementData().has_value());  // not stored
}

TEST_F(AdWrapperTest, AnEncipheredResourceReadsWithItsKeyOnly) {
    const auto key = hd::Rsa::Generate(2048);
    ASSERT_TRUE(key);
    // The flag decides whether the private parts are written. Without them the XML can encipher
    // but not decipher, which is why public_xml fails further down.
    const std::string private_xml = RSAEncryption::KeyToXml(key.value(), true);
    const std::string public_xml = RSAEncryption::KeyToXml(key.value(), false);
    const std::string plain =
        R"({"bannerUnitId":"b","rectangleUnitId":"r","bannerAppId":"a","videoAppKey":"v"})";
    const auto cipher = RSAEncryption::Encryption(plain, public_xml);
    ASSERT_TRUE(cipher) << cipher.error();
    EXPECT_FALSE(RSAEncryption::IsDecrypted(cipher.value()));
    // The added newline stands for the line end a text file may carry; it must not spoil the
    // Base64 reading.
    const auto back = RSAEncryption::Decryption(cipher.value() + "\n", private_xml);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), plain);
    // The public key, the empty key of this build, a broken key and broken Base64 all fail.
    EXPECT_FALSE(RSAEncryption::Decryption(cipher.value(), public_xml));
    EXPECT_FALSE(RSAEncryption::Decryption(cipher.value(), ""));
    EXPECT_FALSE(
        RSAEncryption::Decryption(cipher.value(), "<RSAKeyValue><Modulus>@@</Modulus></RSAKeyValue>"));
    EXPECT_FALSE(RSAEncryption::Decryption("not base64!", private_xml));
    EXPECT_FALSE(RSAEncryption::Encryption(plain, ""));
    // The parsed key is the key it was written from.
    const auto parsed = RSAEncryption::ParseKey(private_xml);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed.value().modulus, key.value().modulus);
    // The modulus belongs to both halves of the key, inverse_q to the private half alone, so the
    // pair shows that both were parsed.
    EXPECT_EQ(parsed.value().inverse_q, key.value().inverse_q);
}

TEST_F(AdWrapperTest, Md5SumsAreThirtyTwoLowerCaseDigitsAndTheDeviceIdTheSameInUpperCase) {
    EXPECT_EQ(AdvertisementUtility::CreateMd5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AdvertisementUtility::CreateMd5Sum("a"),
              "0cc175b9c0f1b6a831c399e269772661");  // leading zero kept
    const std::string device = AdvertisementUtility::TestDeviceIdCratetor();
    ASSERT_EQ(device.size(), 32u);
    for (char c : device)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << device;
    std::string lower = device;
    // The cast matters because tolower is undefined for a negative char. Digits pass unchanged and
    // a letter such as A becomes a, so the result can be compared with the lower-case id.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower, hd::DeviceInfo::DeviceId());
    EXPECT_EQ(lower, AdvertisementUtility::CreateMd5Sum(hd::DeviceInfo::MachineId()));
}

TEST_F(AdWrapperTest, WithoutAVideoShowingOneLeavesTheFlagsAlone) {
    // An empty text writes no file, so the script initializes without any ids.
    UseConfiguration("");
    VrelAdvertisementScript vrel;
    vrel.Initialize();
    EXPECT_FALSE(vrel.IsRewardedVideoReady());
    vrel.ShowRewardedVideoButtonClicked();
    // A request that cannot be met must not raise the flag, since WaitMovie would then wait for a
    // video that never ends.
    EXPECT_FALSE(vrel.IsPlayMovie());
    vrel.ShowInterstitialButtonClicked();
    EXPECT_FALSE(vrel.IsPlayMovie());
    EXPECT_EQ(LocalAdNetwork::instance()->video(), LocalAdNetwork::eVideo::None);
}

TEST_F(AdWrapperTest, TheVideoUserIsTheDeviceAndNotificationsAfterTheWrapperChangeNothing) {
    auto vrel = std::make_unique<VrelAdvertisementScript>();
    vrel->Initialize();
    EXPECT_EQ(LocalAdNetwork::instance()->userId(), hd::DeviceInfo::DeviceId());
    vrel->ShowRewardedVideoButtonClicked();
    EXPECT_TRUE(vrel->IsPlayMovie());
    // The wrapper goes while its clip is still up, so closing the clip afterwards notifies
    // handlers whose owner is gone.
    vrel.reset();
    LocalAdNetwork::instance()->CloseVideo();  // the old wrapper's handlers run against nothing
    EXPECT_EQ(LocalAdNetwork::instance()->video(), LocalAdNetwork::eVideo::None);
}

}  // namespace
