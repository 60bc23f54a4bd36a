/*
 * Checks which disks the updater picks from a sysfs tree and how long it keeps looking.
 * enumUpdateDisks makes a single pass over the tree, while findUpdateDisks repeats the search with
 * pauses through the sleepMs hook. The fake tree records those pauses instead of waiting, so the
 * tests take no real time.
 */
#include "updater/update_disk_search.h"

#include "tests/updater/fake_update_disk.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateDiskSearch, ChoosesOnlyWholeUsbDisksWithExactlyTheUpdateDiskNames)
{
    FakeUpdateDiskTree tree;
    const FakeDisk disks[] = {
        {"sda", "Vexa    ", "Orvane update   ", /*usb*/ false},  // same names on ATA
        {"sdb"},                                                // the calculator
        {"sdb1", "Vexa    ", "Orvane update   ", true, /*partition*/ true},
        {"sdc", "vexa    ", "orvane update   "},                 // other case
        {"sdd", "Vexa    ", "Orvane update2  "},                 // longer model
        {"sde", "Vexa    ", "Orvane          "},                 // model prefix
        {"sdf", "Vexa2   ", "Orvane update   "},                 // longer vendor
        {"sdg", " Vexa   ", "Orvane update   "},                 // leading blank
        {"sdh", "Vexa", "Orvane update"},                        // no padding
    };
    for (const FakeDisk &disk : disks)
        tree.addDisk(disk);

    // Directory iteration has no fixed order, yet the result is compared in order, so the search
    // has to return the disks sorted by name.
    const std::vector<std::string> found =
        enumUpdateDisks(tree.system(), kSearchedVendor, kSearchedProduct);
    EXPECT_EQ(found, (std::vector<std::string>{tree.devPath("sdb"), tree.devPath("sdh")}));
}

TEST(UpdateDiskSearch, TakesAtMostSixteenDisks)
{
    FakeUpdateDiskTree tree;
    // The letters a to r give 18 disks; the sixteenth in name order is sdp.
    for (char c = 'a'; c <= 'r'; ++c)
        tree.addDisk({std::string("sd") + c});
    const std::vector<std::string> found =
        enumUpdateDisks(tree.system(), kSearchedVendor, kSearchedProduct);
    ASSERT_EQ(found.size(), kMaxUpdateDisks);
    EXPECT_EQ(found.back(), tree.devPath("sdp"));
}

TEST(UpdateDiskSearch, WithoutADiskSearchesSixTimesHalfASecondApart)
{
    FakeUpdateDiskTree tree;
    tree.addDisk({"sda", "Vexa    ", "Orvane update   ", /*usb*/ false});
    EXPECT_TRUE(findUpdateDisks(tree.system(), kSearchedVendor, kSearchedProduct).empty());
    EXPECT_EQ(tree.sleeps(), std::vector<int>(6, 500));
}

TEST(UpdateDiskSearch, FindsACalculatorThatShowsUpDuringTheSearch)
{
    FakeUpdateDiskTree tree;
    UpdateDiskSystem sys = tree.system();
    int pauses = 0;
    // This replaces the recording hook, so tree.sleeps() stays empty here. The disk is added
    // between two searches, and sys sees it because it holds the tree's path and shares its map of
    // device numbers.
    sys.sleepMs = [&](int) {
        if (++pauses == 2)
            tree.addDisk({"sdb"});
    };
    EXPECT_EQ(findUpdateDisks(sys, kSearchedVendor, kSearchedProduct),
              std::vector<std::string>{tree.devPath("sdb")});
    EXPECT_EQ(pauses, 2);
}

TEST(UpdateDiskSearch, MissingSysfsFindsNothing)
{
    UpdateDiskSystem sys = standardDiskSystem();
    sys.sysfsRoot = "/nonexistent/sysfs";
    EXPECT_TRUE(enumUpdateDisks(sys, kSearchedVendor, kSearchedProduct).empty());
}

} // namespace
