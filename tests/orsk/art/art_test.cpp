// The icon table: every icon rendered in every size from its own picture, rendered once and
// borrowed, the double sizes on scaled displays, and the cache gone after the exit hook.
#include <set>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include "orsk/appexit/appexit.h"
#include "orsk/art/art.h"

using namespace Orsk::Art;
using Orsk::FileManager::View::ICON_COUNT;

namespace Sorvel::Test {
wxApp* MakeWindowTestApp() { return new wxApp; }
}

namespace {

EIcon Icon(unsigned index) { return static_cast<EIcon>(index); }

// The image's pixels with their opacity, as one string to compare pictures by.
std::string Pixels(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    std::string pixels(reinterpret_cast<const char*>(image.GetData()), image.GetWidth() * image.GetHeight() * 3);
    if (image.HasAlpha())
        pixels.append(reinterpret_cast<const char*>(image.GetAlpha()), image.GetWidth() * image.GetHeight());
    return pixels;
}

class ArtTest : public testing::Test {
protected:
    void TearDown() override { SetContentScaleFactor(0); }
};

} // namespace

// Each icon has a picture of its own, drawn in every size and not left blank.
TEST_F(ArtTest, EveryIconIsItsOwnPictureInEverySize)
{
    SArtCache& cache = GetInstance();
    std::set<std::string> pictures;
    for (unsigned icon = 0; icon < ICON_COUNT; ++icon) {
        wxBitmapBundle bundle = GetBitmapBundle(cache, Icon(icon), 16);
        for (int size : kIconSizes) {
            const wxBitmap bitmap = bundle.GetBitmap(wxSize(size, size));
            ASSERT_TRUE(bitmap.IsOk()) << icon << " at " << size;
            EXPECT_EQ(bitmap.GetSize(), wxSize(size, size)) << icon;
            const wxImage image = bitmap.ConvertToImage();
            ASSERT_TRUE(image.HasAlpha()) << icon;
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += image.GetAlpha(x, y) > 128;
            EXPECT_GT(opaque, size * size / 4) << icon << " at " << size << " is mostly blank";
        }
        pictures.insert(Pixels(GetBitmap32(cache, Icon(icon))));
    }
    EXPECT_EQ(pictures.size(), size_t(ICON_COUNT)) << "two icons share a picture";
}

TEST_F(ArtTest, AnIconIsRenderedOnceAndLent)
{
    SArtCache& cache = GetInstance();
    EXPECT_EQ(&GetInstance(), &cache);
    const wxBitmap& first = GetBitmap16(cache, Orsk::FileManager::View::ICON_PIANO);
    EXPECT_EQ(&GetBitmap16(cache, Orsk::FileManager::View::ICON_PIANO), &first);
    EXPECT_EQ(cache.m_bitmaps[0][Orsk::FileManager::View::ICON_PIANO], &first);
    // A size nobody asked for is not rendered.
    EXPECT_EQ(cache.m_bitmaps[4][Orsk::FileManager::View::ICON_SYNTH], nullptr);
}

// Displays scaled by 1.5 or more get the double size; below that the nominal one.
TEST_F(ArtTest, ScaledDisplaysGetTheDoubleSize)
{
    SArtCache& cache = GetInstance();
    const struct {
        double scale;
        int size16, size32, size48;
    } rows[] = {{1.0, 16, 32, 48}, {1.49, 16, 32, 48}, {1.5, 32, 64, 96}, {2.0, 32, 64, 96}};
    for (const auto& row : rows) {
        SetContentScaleFactor(row.scale);
        EXPECT_EQ(GetBitmap16(cache, Icon(3)).GetWidth(), row.size16) << row.scale;
        EXPECT_EQ(GetBitmap32(cache, Icon(3)).GetWidth(), row.size32) << row.scale;
        EXPECT_EQ(GetBitmap48(cache, Icon(3)).GetWidth(), row.size48) << row.scale;
        EXPECT_EQ(GetImageList(cache)->GetSize().GetWidth(), row.size16) << row.scale;
    }
}

// A bundle holds every size from its minimum up, and the largest one in any case.
TEST_F(ArtTest, ABundleHoldsTheSizesFromItsMinimum)
{
    SArtCache& cache = GetInstance();
    const struct {
        int minimum;
        int smallest;
    } rows[] = {{16, 16}, {32, 32}, {33, 48}, {64, 64}, {100, 96}};
    for (const auto& row : rows) {
        const wxBitmapBundle bundle = GetBitmapBundle(cache, Icon(7), row.minimum);
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(row.smallest, row.smallest)) << row.minimum;
        // The sizes the bundle holds are handed out as they are, not scaled from another.
        EXPECT_EQ(Pixels(bundle.GetBitmap(wxSize(96, 96))), Pixels(*cache.m_bitmaps[4][7])) << row.minimum;
    }
    const std::vector<wxBitmapBundle> all = GetBitmapBundles(cache);
    ASSERT_EQ(all.size(), size_t(ICON_COUNT));
    for (unsigned icon = 0; icon < ICON_COUNT; ++icon)
        EXPECT_EQ(Pixels(all[icon].GetBitmap(wxSize(16, 16))), Pixels(GetBitmap16(cache, Icon(icon)))) << icon;
}

TEST_F(ArtTest, TheImageListHoldsTheIconsInOrderAndIsKept)
{
    SArtCache& cache = GetInstance();
    wxImageList* list = GetImageList(cache);
    ASSERT_EQ(list->GetImageCount(), int(ICON_COUNT));
    EXPECT_EQ(GetImageList(cache), list);
    for (unsigned icon = 0; icon < ICON_COUNT; ++icon) {
        const wxImage shown = list->GetBitmap(icon).ConvertToImage();
        const wxImage expected = GetBitmap16(cache, Icon(icon)).ConvertToImage();
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                differing += expected.GetAlpha(x, y) > 200 &&
                             (shown.GetRed(x, y) != expected.GetRed(x, y) || shown.GetBlue(x, y) != expected.GetBlue(x, y));
        EXPECT_EQ(differing, 0) << "image " << icon;
    }
}

// The application's exit frees the cache through the hook the cache registered; a later
// request starts a new one.
TEST_F(ArtTest, TheExitHookFreesTheCache)
{
    GetBitmap48(GetInstance(), Icon(18));
    GetImageList(GetInstance());
    ASSERT_TRUE(HasInstance());
    Orsk::CAppExit::RunAll();
    EXPECT_FALSE(HasInstance());
    SArtCache& fresh = GetInstance();
    EXPECT_EQ(fresh.m_imageList16, nullptr);
    EXPECT_EQ(fresh.m_bitmaps[2][18], nullptr);
    EXPECT_TRUE(GetBitmap48(fresh, Icon(18)).IsOk());
}
