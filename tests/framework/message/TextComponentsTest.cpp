/*
 * Covers components that sit beside a text graphic and change what it shows: message lookup, a
 * two-colour gradient and a limit on visible glyphs. SetUp gives the shared MessageManager a small
 * known table, and Label builds an object with a graphic to attach to. The mesh checks count on
 * six vertices per glyph.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "framework/message/GradationText.h"
#include "framework/message/LengthenText.h"
#include "framework/message/MessageManager.h"
#include "framework/message/SimpleMessage.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

using namespace NUK;

namespace {

class TextComponentsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The manager is a singleton, so messages from elsewhere are cleared before the two known
        // ones go in.
        MessageManager::instance()->Clear();
        MessageManager::instance()->AddTable("80|Stage [%0000]\n81|Ready\n");
    }
    template <class T>
    T* Label(const char* text) {
        auto* go = hd::GameObject::Create("Label");
        go->UseTransform<hd::RectTransform>()->setSizeDelta({800, 100});
        auto* t = go->AddComponent<T>();
        t->setText(text);
        return t;
    }
};

TEST_F(TextComponentsTest, SimpleMessageFillsTheLegacyTextElseTheMeshText) {
    auto* legacy = Label<hd::Text>("");
    auto* mesh = legacy->gameObject()->AddComponent<hd::TMPText>();
    // Inactive while the component is added, because the message is read on enabling: MessageID
    // has to be set before that happens.
    legacy->gameObject()->SetActive(false);
    auto* msg = legacy->gameObject()->AddComponent<SimpleMessage>();
    msg->MessageID = 81;
    legacy->gameObject()->SetActive(true);
    EXPECT_EQ(legacy->text(), "Ready");
    // With both kinds of text on one object, only the legacy one is filled. The mesh text serves
    // when there is no legacy text.
    EXPECT_EQ(mesh->text(), "");

    auto* only_mesh = Label<hd::TMPText>("");
    only_mesh->gameObject()->SetActive(false);
    only_mesh->gameObject()->AddComponent<SimpleMessage>()->MessageID = 81;
    only_mesh->gameObject()->SetActive(true);
    EXPECT_EQ(only_mesh->text(), "Ready");

    // The text-mesh variant leaves a legacy text alone.
    auto* both = Label<hd::Text>("kept");
    auto* both_mesh = both->gameObject()->AddComponent<hd::TMPText>();
    both->gameObject()->SetActive(false);
    both->gameObject()->AddComponent<SimpleTMPMessage>()->MessageID = 81;
    both->gameObject()->SetActive(true);
    EXPECT_EQ(both->text(), "kept");
    EXPECT_EQ(both_mesh->text(), "Ready");

    // Enabling again reads the message again; an unknown id shows nothing; SetMessage overrides.
    msg->MessageID = 12345;
    msg->setEnabled(false);
    msg->setEnabled(true);
    // The id 12345 is not in the table from SetUp, so the old "Ready" must be cleared instead of
    // staying on screen.
    EXPECT_EQ(legacy->text(), "");
    msg->SetMessage("Custom");
    EXPECT_EQ(legacy->text(), "Custom");
}

TEST_F(TextComponentsTest, GradationColoursTopAndBottomOfEveryGlyph) {
    auto* text = Label<hd::Text>("Ab c");
    auto* grad = text->gameObject()->AddComponent<GradationText>();
    const hd::Color top{1, 0, 0, 1}, bottom{0, 0, 1, 1};
    grad->setTop(top);
    grad->setBottom(bottom);
    const hd::UIMesh& mesh = text->mesh();
    // "Ab c" has four glyphs, so 4 * 6 = 24 vertices.
    ASSERT_EQ(mesh.size(), 4u * 6u);  // the space is a glyph too
    for (size_t i = 0; i < mesh.size(); ++i) {
        const size_t k = i % 6;
        // A glyph is two triangles. Vertices 0, 1 and 5 lie on its upper edge and 2, 3 and 4 on
        // its lower one, so k picks the expected colour.
        EXPECT_EQ(mesh[i].color, (k == 0 || k == 1 || k == 5) ? top : bottom) << i;
    }
    // The top vertices really are the upper edge of each glyph.
    EXPECT_GT(mesh[6].position.y, mesh[8].position.y);
}

TEST_F(TextComponentsTest, LengthenTextKeepsTheFirstGlyphsAndClampsItsLength) {
    auto* text = Label<hd::TMPText>("Hello");
    auto* lengthen = text->gameObject()->AddComponent<LengthenText>();
    struct Case {
        int set, glyphs, stored;
    };
    // The length is held between 0 and the glyph count, and the stored value is clamped too: for
    // "Hello", -3 becomes 0 and 99 becomes 5.
    const Case cases[] = {{2, 2, 2}, {-3, 0, 0}, {5, 5, 5}, {99, 5, 5}, {0, 0, 0}};
    for (const Case& c : cases) {
        lengthen->setLength(c.set);
        EXPECT_EQ(text->mesh().size(), static_cast<size_t>(c.glyphs) * 6) << c.set;
        EXPECT_EQ(lengthen->length(), c.stored) << c.set;
    }
    // The kept glyphs are the first ones: the same vertices as the full text's.
    lengthen->setLength(2);
    // Taken as a copy, because the graphic's own mesh changes when the component is disabled on
    // the next line.
    const hd::UIMesh two = text->mesh();
    lengthen->setEnabled(false);
    const hd::UIMesh& full = text->mesh();
    // Disabling the component brings back all glyphs: 5 * 6 = 30 vertices.
    ASSERT_EQ(full.size(), 30u);
    for (size_t i = 0; i < two.size(); ++i) EXPECT_EQ(two[i].position, full[i].position);
}

}  // namespace
