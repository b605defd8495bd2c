// The process-wide reset reaches every piece of state the services keep.
#include <gtest/gtest.h>

#include "ProcessStateCheck.h"
#include "platform/app/Engine.h"
#include "platform/io/Paths.h"
#include "services/ads/VrelAdvertisementDataHandler.h"
#include "services/attribution/AdjustApp.h"

namespace {

TEST(ServicesStateTest, ResetAllReturnsEveryServicesPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece(
        "services/",
        {{"services/ads/VrelAdvertisementDataHandler",
          [] {
              hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
              VrelAdvertisementDataHandler::LoadAppToken();
          },
          [] { return !VrelAdvertisementDataHandler::advertisementData().has_value(); }},
         {"services/attribution/AdjustApp",
          [] {
              hd::Engine engine;  // the progress record lives in a world
              AdjustApp::TrackStageIn(1, false);
          },
          [] { return !AdjustApp::levelEnteredThisRun(); }}});
}

}  // namespace
