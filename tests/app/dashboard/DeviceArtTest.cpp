#include <gtest/gtest.h>

#include "DevicePictures.hpp"
#include "dashboard/DeviceArt.hpp"

TEST(DeviceArt, FindsTheScreenOfADrawnPhone) {
  const auto art = DeviceArt::make(drawnPhone());
  ASSERT_TRUE(art.has_value());
  // The screen's straight middle runs from x 0.295 to 0.705 and y 0.085 to 0.915 of the picture.
  EXPECT_NEAR(art->box.x, 0.295, 2.0 / 512);
  EXPECT_NEAR(art->box.y, 0.085, 2.0 / 512);
  EXPECT_NEAR(art->box.width, 0.41, 3.0 / 512);
  EXPECT_NEAR(art->box.height, 0.83, 3.0 / 512);
  EXPECT_EQ(art->screen.size(), QSize(512, 512));
  EXPECT_EQ(art->screen.pixel(256, 256), 0xFFFFFFFFu);
  EXPECT_EQ(qAlpha(art->screen.pixel(140, 256)), 0);  // the body is not screen
  EXPECT_EQ(qAlpha(art->screen.pixel(5, 5)), 0);
  EXPECT_EQ(art->image.pixel(256, 256), drawnPhone().pixel(256, 256));
}

TEST(DeviceArt, PicturesWithoutAFlatCentreHaveNoArt) {
  EXPECT_FALSE(DeviceArt::make(drawnRing()).has_value());
  EXPECT_FALSE(DeviceArt::make(QImage()).has_value());
  EXPECT_FALSE(DeviceArt::make(drawnPhone({256, 256})).has_value());  // not 512 × 512
  // A picture in another pixel format is read the same.
  EXPECT_TRUE(DeviceArt::make(drawnPhone().convertToFormat(QImage::Format_ARGB32)).has_value());
}

TEST(DeviceArtCache, LooksEachModelUpOnceMissesIncluded) {
  auto source = fixturePictures();
  auto asked = source->asked;
  DeviceArtCache cache(std::move(source));
  EXPECT_EQ(cache.art(""), nullptr);
  EXPECT_EQ(*asked, 0);  // an empty model code is not looked up
  const auto phone = cache.art("iPhone15,2");
  ASSERT_NE(phone, nullptr);  // a 300 × 600 picture is fitted into 512 × 512 first
  EXPECT_NEAR(phone->box.centreX(), 0.5, 0.01);
  EXPECT_EQ(cache.art("Ring1,1"), nullptr);
  EXPECT_EQ(cache.art("Unknown9,9"), nullptr);
  EXPECT_EQ(*asked, 3);
  EXPECT_EQ(cache.art("iPhone15,2"), phone);
  EXPECT_EQ(cache.art("Ring1,1"), nullptr);
  EXPECT_EQ(cache.art("Unknown9,9"), nullptr);
  EXPECT_EQ(*asked, 3);
  EXPECT_EQ(cache.made(), 3);
}

TEST(DeviceArtCache, TheShippedSourceGivesNoPicture) {
  DeviceArtCache cache(std::make_unique<NoDeviceArt>());
  EXPECT_EQ(cache.art("iPhone15,2"), nullptr);
  EXPECT_EQ(cache.art("Mac15,3"), nullptr);
}
