/*
 * Builds small proc and sys trees by hand and checks the one reading a GPUTimeSource makes of
 * them: the busy share and the nanoseconds per process.
 */
#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "platform/GPUTimeSource.hpp"

namespace {

TEST(GPUTimeSource, ReadsBusyShareAndClientTimes) {
  TempDir dir;
  const auto proc = dir.path / "proc";
  const auto sys = dir.path / "sys";
  dir.write(sys / "class/drm/card0/device/gpu_busy_percent", "37\n");
  dir.write(sys / "class/drm/card1/device/gpu_busy_percent", "250\n");  // clamped to 1
  dir.write(sys / "class/drm/card0-eDP-1/device/gpu_busy_percent", "99\n");
  const std::string client7 =
      "pos:\t0\nflags:\t02100002\ndrm-driver:\ti915\ndrm-client-id:\t7\ndrm-pdev:\t0000:00:02.0\n"
      "drm-engine-render:\t9288864723 ns\ndrm-engine-video:\t100 ns\ndrm-engine-capacity-video:\t2\n";
  dir.write(proc / "100/fdinfo/5", client7);
  dir.write(proc / "100/fdinfo/9", client7);  // the same client under a second descriptor
  dir.write(proc / "100/fdinfo/11",
            "drm-driver:\ti915\ndrm-client-id:\t8\ndrm-pdev:\t0000:00:02.0\ndrm-engine-render:\t77 ns\n");
  dir.write(proc / "100/fdinfo/0", "pos:\t0\nflags:\t02\n");  // not a DRM file
  dir.write(proc / "200/fdinfo/3", "pos:\t0\n");
  // The folder name is no number, so its 5 ns must not show up under any process.
  dir.write(proc / "self/fdinfo/3", "drm-client-id:\t1\ndrm-engine-render:\t5 ns\n");

  GPUTimeSource source(proc, sys);
  const auto reading = source.sample();
  // The 1.0 is card1's 250 after clamping, neither card0's 0.37 nor the connector folder's 0.99.
  EXPECT_EQ(reading.busy, 1.0);
  // Client 7 counts once, 9288864723 + 100, and client 8 adds 77; the capacity line adds nothing.
  EXPECT_EQ(reading.times, (std::map<std::int32_t, std::uint64_t>{{100, 9288864723ULL + 100 + 77}}));

  GPUTimeSource none(dir.path / "nowhere", dir.path / "nowhere");
  EXPECT_EQ(none.sample(), GPUTimeSource::Reading{});
}

}  // namespace
