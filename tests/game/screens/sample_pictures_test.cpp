// The sample pictures as the screens show them, through the tints the screens give them: the map's
// challenge button shows its star on the disc, the warning sign takes the colour of its tint, the
// start arrow keeps a dark body under the keyboard letter inside a rim its sprite tints, and
// the medals tell their ten causes apart, leave room for the count under them and are light enough
// that an earned medal (drawn at half brightness on the results page) stands out from the others
// (at a quarter).
#include "../../../tools/ScreenTextures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const art::Picture& PictureOf(const std::vector<art::NamedPicture>& pictures, const std::string& name)
{
    for (const art::NamedPicture& named : pictures)
    {
        if (named.name == art::FileName(name))
            return named.picture;
    }
    static const art::Picture none(1, 1, {});
    ADD_FAILURE() << "no picture " << name;
    return none;
}

double Luminance(const art::Color& c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

std::string MedalName(int medal)
{
    char name[40];
    std::snprintf(name, sizeof(name), "GUI/main/medal_brass_%02d", medal);
    return name;
}

} // namespace

TEST(SamplePicturesTest, TheChallengeButtonShowsADarkStarOnItsDisc)
{
    // Kept for the test: the pictures looked at are references into it.
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    const art::Picture& button = PictureOf(pictures, "GUI/map/map_button_challenge");
    // Over the disc's face (radius 40 of 51), the star's outline is a small part; the rest is honey.
    int ink = 0;
    int face = 0;
    for (int y = 0; y < button.height; ++y)
        for (int x = 0; x < button.width; ++x)
        {
            if (std::hypot(x + 0.5 - button.width / 2.0, y + 0.5 - button.height / 2.0) > 40)
                continue;
            ++face;
            if (Luminance(button.At(x, y)) < 0.2)
                ++ink;
        }
    EXPECT_GT(ink, face / 20) << "the star is drawn";
    EXPECT_LT(ink, face / 3) << "the disc shows round it";
    EXPECT_GT(Luminance(button.At(button.width / 2, button.height / 2)), 0.5) << "the middle of the star";
}

TEST(SamplePicturesTest, TheWarningSignTakesTheColourOfItsTint)
{
    // Kept for the test: the pictures looked at are references into it.
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    const art::Picture& sign = PictureOf(pictures, "GUI/gizmos/warning_01");
    // A point of the face beside the exclamation mark, through the map's tints: light blue for a
    // challenge, orange for a mission.
    const art::Color& face = sign.At(48, 116);
    ASSERT_GT(face.a, 0.99);
    const struct
    {
        const char* what;
        double r, g, b;
    } tints[] = {{"light blue", 0x80 / 255.0, 0xCF / 255.0, 1.0}, {"orange", 1.0, 0xCF / 255.0, 0.0}};
    for (const auto& tint : tints)
    {
        EXPECT_NEAR(tint.r, face.r * tint.r, 0.05) << tint.what;
        EXPECT_NEAR(tint.g, face.g * tint.g, 0.05) << tint.what;
        EXPECT_NEAR(tint.b, face.b * tint.b, 0.05) << tint.what;
    }
}

TEST(SamplePicturesTest, TheStartArrowIsARimToTintRoundADarkBody)
{
    // Kept for the test: the pictures looked at are references into it.
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    const art::Picture& arrow = PictureOf(pictures, "GUI/gizmos/startarrow_01");
    // The head's middle, where the light blue letter of a keyboard start lies, and its rim.
    const art::Color& body = arrow.At(32, 36);
    EXPECT_GT(body.a, 0.99);
    EXPECT_LT(Luminance(body), 0.3) << "dark under the letter";
    const art::Color& rim = arrow.At(20, 29);
    EXPECT_GT(rim.a, 0.9);
    EXPECT_GT(Luminance(rim), 0.9) << "white, to take the side's tint";
}

TEST(SamplePicturesTest, TheTenMedalsDifferAndLeaveTheirCountClear)
{
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    for (int a = 1; a <= 10; ++a)
    {
        const art::Picture& first = PictureOf(pictures, MedalName(a));
        // The count text stands over the bottom eighth of the picture.
        double covered = 0;
        for (int y = first.height * 7 / 8; y < first.height; ++y)
            for (int x = 0; x < first.width; ++x)
                covered += first.At(x, y).a;
        EXPECT_LT(covered, 1.0) << MedalName(a);
        // The coin's face: light enough that the results page's tints (FF808080 for a medal earned
        // there, FF404040 for the others) stay clearly apart.
        EXPECT_GT(Luminance(first.At(first.width / 2 - 28, first.height / 2)) * (0x80 - 0x40), 40) << MedalName(a);
        // Its figure: each differs from every other over a good part of the coin's middle.
        for (int b = a + 1; b <= 10; ++b)
        {
            const art::Picture& second = PictureOf(pictures, MedalName(b));
            int differing = 0;
            for (int y = 40; y < 88; ++y)
                for (int x = 40; x < 88; ++x)
                    differing += std::fabs(Luminance(first.At(x, y)) - Luminance(second.At(x, y))) > 0.2;
            EXPECT_GT(differing, 150) << MedalName(a) << " and " << MedalName(b);
        }
    }
}
