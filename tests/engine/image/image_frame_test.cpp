/*
 * Checks the conversion of linked C++ records into a byte image of numbered blocks and back, using
 * small records invented for the purpose. Layout tables say where fields lie in the stored and in
 * the native form; RFSwizzleOut walks the records from a root by these tables, and RFSwizzleIn
 * rebuilds them in a MemContext. Several tests build a Doc on the stack, pass it through
 * writeImage and the fixture's read, and compare the result. Others damage the bytes of an image
 * and expect an error, so the offsets of kSmallLittle and the cases built on them have to change
 * together.
 */
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/image/swizzle_in.h"
#include "engine/image/swizzle_out.h"

namespace {

// Test records of the frame: a document with texts, a chain of items and
// expressions, and three node shapes of an expression tree.
struct Node {
    // The 16-bit kind comes first in all three node shapes, so it can be read through a Node
    // pointer before the real shape is known. A new shape must keep it there.
    int16_t kind;
    Node* left;
    Node* right;
};
struct NumberNode {
    int16_t kind;
    double value;
};
struct ListNode {
    int16_t kind;
    uint16_t count;
    // Declared with one element but used as the start of count pointers: whoever creates a list
    // reserves offsetof(ListNode, items) + count * sizeof(Node*) bytes.
    Node* items[1];
};
// Wraps a single pointer so that one element of a list's tail can have a StoredLayout of its own.
struct ListItem {
    Node* node;
};
struct Item {
    Item* next;
    int32_t value;
    const char16_t* label;
};
struct Doc {
    int32_t copies;
    const char16_t* title;
    Item* first;
    Node* expr;
    Node* expr2;
    // A pointer that means nothing outside the process, so it is stored as zero. The state below
    // does reach the image and is cleared on reading instead.
    void* runtime;
    int32_t state;
};

// Declared ahead because the next field in kItemFields refers to the layout that is itself built
// from kItemFields. With extern, a const object can be declared here without its initializer.
extern const StoredLayout kItem;
const StoredField kItemFields[] = {
    VX_STORED_BLOCK(Item, next, 0, kItem),
    VX_STORED_FIELD(Item, value, 4, StoredKind::Int),
    VX_STORED_FIELD(Item, label, 8, StoredKind::Text),
};
// The stored size is 12 whatever sizeof(Item) is: a pointer is stored as a 32-bit block number, so
// native pointer width and padding do not show in the image.
const StoredLayout kItem = {"item", 12, sizeof(Item), kItemFields, 3};

// Runs on the native record once its fields are filled and lifts a count below 1 to 1: a stored 0
// becomes 1, while 3 stays 3.
bool docAfterRead(void* native, void*)
{
    auto* doc = static_cast<Doc*>(native);
    if (doc->copies < 1)
        doc->copies = 1;
    return true;
}
// Seven 4-byte slots make the 28 stored bytes. expr and expr2 are separate references that may
// name the same block, since the node layouts are marked shared.
const StoredField kDocFields[] = {
    VX_STORED_FIELD(Doc, copies, 0, StoredKind::Int),
    VX_STORED_FIELD(Doc, title, 4, StoredKind::Text),
    VX_STORED_BLOCK(Doc, first, 8, kItem),
    VX_STORED_FIELD(Doc, expr, 12, StoredKind::Expr),
    VX_STORED_FIELD(Doc, expr2, 16, StoredKind::Expr),
    VX_STORED_FIELD(Doc, runtime, 20, StoredKind::ZeroOnWrite),
    VX_STORED_FIELD(Doc, state, 24, StoredKind::ClearOnRead),
};
const StoredLayout kDoc = {.name = "document",
    .storedSize = 28,
    .nativeSize = sizeof(Doc),
    .fields = kDocFields,
    .fieldCount = 7,
    .afterRead = docAfterRead};

// The kind fills two bytes of the first slot and the operands' block numbers start at 4, so bytes
// 2 and 3 stay zero in the image.
const StoredField kTwoFields[] = {
    VX_STORED_FIELD(Node, kind, 0, StoredKind::Int),
    VX_STORED_FIELD(Node, left, 4, StoredKind::Expr),
    VX_STORED_FIELD(Node, right, 8, StoredKind::Expr),
};
// Nodes of these kinds may have several holders; texts and items may not.
const StoredLayout kTwo = {.name = "two-operand node",
    .storedSize = 12,
    .nativeSize = sizeof(Node),
    .fields = kTwoFields,
    .fieldCount = 3,
    .shared = true};
// The double follows the kind's slot at stored offset 4, which need not be its native offset, as
// compilers commonly align a double to 8.
const StoredField kNumberFields[] = {
    VX_STORED_FIELD(NumberNode, kind, 0, StoredKind::Int),
    VX_STORED_FIELD(NumberNode, value, 4, StoredKind::Double),
};
const StoredLayout kNumber = {.name = "number node",
    .storedSize = 12,
    .nativeSize = sizeof(NumberNode),
    .fields = kNumberFields,
    .fieldCount = 2,
    .shared = true};
const StoredField kListItemFields[] = {VX_STORED_FIELD(ListItem, node, 0, StoredKind::Expr)};
const StoredLayout kListItem = {"list element", 4, sizeof(ListItem), kListItemFields, 1};
const StoredField kListFields[] = {
    VX_STORED_FIELD(ListNode, kind, 0, StoredKind::Int),
    VX_STORED_FIELD(ListNode, count, 2, StoredKind::Int),
};
// The fixed part is 4 bytes, kind and count, followed by one kListItem per counted element: a list
// of three takes 4 + 3 * 4 = 16 bytes. The native size stops at items because sizeof(ListNode)
// would already include one element.
const StoredLayout kList = {"list node", 4, offsetof(ListNode, items), kListFields, 2, &kListItem,
    1, offsetof(ListNode, items)};

// Takes the writer and the reader from a node's kind to its layout. A kind without a case gives
// null, which ends in an error on both sides: the tests use kind 400 for writing and kind 47 for
// reading.
struct TestNodes final : RFImageNodes {
    int32_t nativeKind(const void* node) const override
    {
        return static_cast<const Node*>(node)->kind;
    }
    const StoredLayout* layoutOf(int32_t kind) const override
    {
        switch (kind) {
        case 48:
            return &kTwo;
        case 29:
            return &kNumber;
        case 250:
            return &kList;
        default:
            return nullptr;
        }
    }
};
const TestNodes kNodes;

std::vector<uint8_t> writeImage(const Doc& doc, StoredOrder order)
{
    RFSwizzleOut out(&kNodes, order);
    // The document must become block 1, because the fixture's read asks for that number as the
    // root.
    EXPECT_EQ(out.recordBlock(kDoc, &doc), 1u);
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(out.finish(&image, &error)) << error;
    return image;
}

class ImageFrame : public ::testing::Test {
protected:
    // Records read from an image live in this context, so they stay usable until TearDown and the
    // tests need not free them.
    void SetUp() override { ctx = memContextCreate(0); }
    void TearDown() override { memContextDestroy(ctx); }

    // Reads an image; null with the error when it fails.
    Doc* read(const std::vector<uint8_t>& image, std::string* error = nullptr)
    {
        RFSwizzleIn in(&kNodes);
        std::string why;
        void* root = nullptr;
        MemSubPool* pool = nullptr;
        // The short circuit keeps read from running on an image that open refused; whichever fails
        // leaves its reason in why.
        if (!in.open(image.data(), image.size(), &why) ||
            !in.read(kDoc, 1, ctx, &root, &pool, &why)) {
            if (error)
                *error = why;
            return nullptr;
        }
        return static_cast<Doc*>(root);
    }

    MemContext* ctx = nullptr;
};

// title "T", one item labelled "L", and one expression tree 1.0 * 1.0
// whose operand node is shared and which both expressions share.
struct Small {
    // The members point at one another and doc.runtime at the whole object, so a copied Small
    // would still refer to the original. copies is 0 and state is 9, two values that must come
    // back changed.
    NumberNode one{29, 1.0};
    Node times{48, reinterpret_cast<Node*>(&one), reinterpret_cast<Node*>(&one)};
    Item item{nullptr, 7, u"L"};
    Doc doc{0, u"T", &item, &times, &times, this, 9};
};

// clang-format off
const std::vector<uint8_t> kSmallLittle = {
    'V', 'R', 'F', '1', '1', '0', '0', 0, 6, 0, 0, 0,                         // header
    28, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,  // document
    0, 0, 0, 0, 9, 0, 0, 0,                                                   //
    4, 0, 0, 0, 'T', 0, 0, 0,                                                 // title
    12, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0,                          // item
    12, 0, 0, 0, 48, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0,                         // times
    4, 0, 0, 0, 'L', 0, 0, 0,                                                 // label
    12, 0, 0, 0, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                   // one
};
// The same blocks as kSmallLittle, with byte 7 set to 1 and numbers turned round by their own
// width: the size 28 becomes 0, 0, 0, 28, the 16-bit kind 48 becomes 0, 48 and the character 'T'
// becomes 0, 'T'.
const std::vector<uint8_t> kSmallBig = {
    'V', 'R', 'F', '1', '1', '0', '0', 1, 0, 0, 0, 6,                         // header
    0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 4,  // document
    0, 0, 0, 0, 0, 0, 0, 9,                                                   //
    0, 0, 0, 4, 0, 'T', 0, 0,                                                 // title
    0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 5,                          // item
    0, 0, 0, 12, 0, 48, 0, 0, 0, 0, 0, 6, 0, 0, 0, 6,                         // times
    0, 0, 0, 4, 0, 'L', 0, 0,                                                 // label
    0, 0, 0, 12, 0, 29, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0,                   // one
};
// clang-format on

}  // namespace

TEST_F(ImageFrame, WritesTheHeaderAndNumberedBlocksInBothOrders)
{
    const Small s;
    // The expected bytes also fix the numbering, which goes level by level: the document is 1, its
    // title, item and tree are 2, 3 and 4, then come the item's label as 5 and the operand as 6. A
    // depth-first walk would give the label number 4 and fail here.
    EXPECT_EQ(writeImage(s.doc, StoredOrder::Little), kSmallLittle);
    EXPECT_EQ(writeImage(s.doc, StoredOrder::Big), kSmallBig);
}

TEST_F(ImageFrame, ReadsBackSharedObjectsOnceAndSetsUpRunTimeState)
{
    // Reads the fixed byte tables rather than writeImage's output, so an error made alike by
    // writer and reader cannot cancel itself out.
    for (const auto& image : {kSmallLittle, kSmallBig}) {
        std::string error;
        Doc* doc = read(image, &error);
        ASSERT_NE(doc, nullptr) << error;
        EXPECT_EQ(doc->copies, 1);  // 0 copies read back as 1
        EXPECT_EQ(std::u16string(doc->title), u"T");
        ASSERT_NE(doc->first, nullptr);
        EXPECT_EQ(doc->first->next, nullptr);
        EXPECT_EQ(doc->first->value, 7);
        EXPECT_EQ(std::u16string(doc->first->label), u"L");
        ASSERT_NE(doc->expr, nullptr);
        // Both fields hold block number 4 in the image. Equal pointers show that the block became
        // one native node and not two; the operands, both block 6, are compared in the same way.
        EXPECT_EQ(doc->expr, doc->expr2);
        EXPECT_EQ(doc->expr->kind, 48);
        EXPECT_EQ(doc->expr->left, doc->expr->right);
        EXPECT_EQ(reinterpret_cast<NumberNode*>(doc->expr->left)->value, 1.0);
        // The image holds 0 for runtime but 9 for state, so the zero in state can only come from
        // clearing it on reading.
        EXPECT_EQ(doc->runtime, nullptr);
        EXPECT_EQ(doc->state, 0);
    }
}

TEST_F(ImageFrame, MissingPartsStoreZeroAndReadBackNull)
{
    Doc doc{3, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    const std::vector<uint8_t> image = writeImage(doc, StoredOrder::Little);
    // 12 header bytes, a 4-byte size word and the 28-byte document: null pointers add no blocks.
    ASSERT_EQ(image.size(), 12u + 4 + 28);
    // Bytes 20 to 35 are the stored title, first, expr and expr2. Block numbers start at 1, which
    // leaves 0 free to mean null.
    EXPECT_EQ(
        std::vector<uint8_t>(image.begin() + 20, image.begin() + 36), std::vector<uint8_t>(16, 0));
    Doc* back = read(image);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->copies, 3);
    EXPECT_EQ(back->title, nullptr);
    EXPECT_EQ(back->first, nullptr);
    EXPECT_EQ(back->expr, nullptr);
}

TEST_F(ImageFrame, LongChainsAndDeepTreesCostNoStack)
{
    constexpr int kLength = 100000;
    // Sized at once, because the links hold addresses of elements; a vector that grew while being
    // linked would leave them dangling.
    std::vector<Item> items(kLength);
    for (int i = 0; i < kLength; ++i)
        items[i] = {i + 1 < kLength ? &items[i + 1] : nullptr, i, nullptr};
    NumberNode leaf{29, 2.0};
    std::vector<Node> nodes(kLength);
    for (int i = 0; i < kLength; ++i)
        nodes[i] = {48, i + 1 < kLength ? &nodes[i + 1] : reinterpret_cast<Node*>(&leaf),
            reinterpret_cast<Node*>(&leaf)};
    Doc doc{1, nullptr, items.data(), nodes.data(), nullptr, nullptr, 0};
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        // The image is a temporary that is gone after this statement, so the records read from it
        // must not point into its bytes.
        Doc* back = read(writeImage(doc, order));
        ASSERT_NE(back, nullptr);
        int count = 0;
        for (const Item* item = back->first; item; item = item->next)
            EXPECT_EQ(item->value, count++);
        EXPECT_EQ(count, kLength);
        const Node* node = back->expr;
        // From nodes[0], 99999 steps to the left reach the last tree node and one more reaches the
        // leaf, hence kind 29.
        for (int i = 0; i < kLength; ++i)
            node = node->left;
        EXPECT_EQ(node->kind, 29);
    }
}

TEST_F(ImageFrame, CountedTailsReadBackElementByElement)
{
    NumberNode a{29, 1.0}, b{29, 2.0};
    // Raw storage with room for three pointers, where a plain ListNode has room for one. alignas
    // gives the bytes the alignment the cast needs.
    alignas(ListNode) unsigned char storage[offsetof(ListNode, items) + 3 * sizeof(Node*)];
    auto* list = reinterpret_cast<ListNode*>(storage);
    list->kind = 250;
    list->count = 3;
    Node** items = list->items;
    items[0] = reinterpret_cast<Node*>(&a);
    items[1] = reinterpret_cast<Node*>(&b);
    items[2] = reinterpret_cast<Node*>(&a);
    Doc doc{1, nullptr, nullptr, reinterpret_cast<Node*>(list), nullptr, nullptr, 0};
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        const std::vector<uint8_t> image = writeImage(doc, order);
        // Document 4 + 28, list 4 + 4 + 3 * 4 = 20, and two number nodes of 4 + 12 each: a is
        // listed twice but stored once.
        ASSERT_EQ(image.size(), 12u + 32 + 20 + 2 * 16);
        Doc* back = read(image);
        ASSERT_NE(back, nullptr);
        auto* got = reinterpret_cast<ListNode*>(back->expr);
        // A wrong count has to stop the test, as the lines below read up to gotItems[2].
        ASSERT_EQ(got->count, 3);
        Node** gotItems = got->items;
        EXPECT_EQ(reinterpret_cast<NumberNode*>(gotItems[1])->value, 2.0);
        EXPECT_EQ(gotItems[0], gotItems[2]);
    }
}

TEST_F(ImageFrame, WriterRefusesNodesWithoutAStoredForm)
{
    Node odd{400, nullptr, nullptr};
    Doc doc{1, nullptr, nullptr, &odd, nullptr, nullptr, 0};
    RFSwizzleOut out(&kNodes);
    // The result is not looked at here: the test expects the unknown kind to show in finish, which
    // must return false and leave the vector empty.
    out.recordBlock(kDoc, &doc);
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(out.finish(&image, &error));
    EXPECT_NE(error.find("kind 400"), std::string::npos);
    EXPECT_TRUE(image.empty());
}

namespace {

// Little-endian edits of the small image.
std::vector<uint8_t> edited(size_t at, std::vector<uint8_t> bytes)
{
    // Edits a copy, so kSmallLittle stays intact for the next case. std::copy overwrites and does
    // not grow the vector, so the edit must end within the image's 108 bytes.
    std::vector<uint8_t> image = kSmallLittle;
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
    return image;
}

}  // namespace

TEST_F(ImageFrame, RefusesBadImagesWithAClearErrorAndKeepsNothing)
{
    // Offsets in kSmallLittle: document at 16, title at 48, item at 56,
    // times at 72, label at 88, one at 96.
    std::vector<uint8_t> truncated = kSmallLittle;
    // Leaves 9 of the 12 bytes that block 6 announces.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> trailing = kSmallLittle;
    trailing.push_back(0);
    std::vector<uint8_t> unterminated = kSmallLittle;
    // The title is 'T' at 48 with its 16-bit terminator at 50. Changing the terminator's low byte
    // leaves two characters and no end.
    unterminated[50] = 'x';
    // Edits at 8 change the block count and at 12 the size of block 1; later ones change fields.
    // For example, 20 is the document's title, and naming block 3 there makes the item serve as a
    // text too. Kind 250 at 96 turns the number node into a list with count 0, which needs 4 bytes
    // where the block has 12.
    const struct {
        std::vector<uint8_t> image;
        const char* error;
    } cases[] = {
        {{'V', 'R'}, "does not start with \"VRF\""},
        {edited(0, {'X'}), "does not start with \"VRF\""},
        {{'V', 'R', 'F', '1', '1'}, "ends inside its header"},
        {edited(3, {'1', '0', '9', '9'}), "older than 1100"},
        {edited(3, {'1', '1', 'a', '0'}), "not four digits"},
        {edited(8, {0xFF, 0xFF, 0xFF, 0x0F}), "more than it holds"},
        {edited(8, {7}), "ends before block 7"},
        {edited(12, {200}), "ends inside block 1"},
        {truncated, "ends inside block 6"},
        {trailing, "bytes after its last block"},
        {edited(8, {0, 0, 0, 0}), "bytes after its last block"},
        {edited(24, {7}), "block 1 refers to block 7, outside 1..6"},
        {edited(20, {3}), "block 3 is used as two kinds of record"},
        {unterminated, "block 2: a text without its terminator"},
        {edited(72, {0x53, 0x01}), "block 4: expression kind 339 is not one of 0 to 338"},
        {edited(72, {0xFF, 0xFF}), "block 4: expression kind -1 is not one of 0 to 338"},
        {edited(72, {47}), "block 4: expression kind 47 is no stored node"},
        {edited(96, {250}), "block 6: list node: the block's size does not match"},
        {edited(76, {4}), "block 4 is reached again through its own references"},
        {edited(56, {3}), "block 3 is reached again through its own references"},
        // A text held twice would be freed by each holder.
        {edited(64, {2}), "block 2 is held by 2 references; only one may hold it"},
    };
    for (const auto& c : cases) {
        MemStats before{}, after{};
        // The use of the context is measured around the read: a refused image must give back
        // whatever was allocated before the fault was found.
        memContextStats(ctx, &before);
        std::string error;
        EXPECT_EQ(read(c.image, &error), nullptr) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected: " << c.error << "\ngot: " << error;
        memContextStats(ctx, &after);
        EXPECT_EQ(after.inUse, before.inUse) << c.error;
    }
}

TEST_F(ImageFrame, BlockSizesMustMatchTheirRecords)
{
    // The item block grown by four bytes, the image's sizes kept in step.
    std::vector<uint8_t> image = kSmallLittle;
    // Offset 52 is the item's size word and 68 the end of its payload. Later blocks move up
    // intact, so the image can still be split into blocks and the mismatch shows only against the
    // item's layout.
    image[52] = 16;
    image.insert(image.begin() + 68, {0, 0, 0, 0});
    std::string error;
    EXPECT_EQ(read(image, &error), nullptr);
    EXPECT_NE(error.find("block 3: item: the block's size does not match"), std::string::npos)
        << error;
}

TEST_F(ImageFrame, CorruptedImagesNeverCrashTheReader)
{
    // Images of a chain, shared texts, a tree with a shared node and a
    // counted list, in both orders, corrupted at random: bytes changed,
    // words set to small numbers (block numbers, sizes, kinds), cut short
    // or lengthened.  Every read either fails with a reason or gives a
    // structure that writes out again.
    NumberNode a{29, 1.0};
    alignas(ListNode) unsigned char storage[offsetof(ListNode, items) + 2 * sizeof(Node*)];
    auto* list = reinterpret_cast<ListNode*>(storage);
    list->kind = 250;
    list->count = 2;
    Node** items = list->items;
    items[0] = reinterpret_cast<Node*>(&a);
    items[1] = reinterpret_cast<Node*>(&a);
    Node tree{48, reinterpret_cast<Node*>(list), reinterpret_cast<Node*>(&a)};
    Item third{nullptr, 3, u"three"};
    Item second{&third, 2, u"two"};
    Item first{&second, 1, u"two"};
    Doc doc{2, u"title", &first, &tree, reinterpret_cast<Node*>(&a), nullptr, 5};

    // A fixed seed makes the sequence repeat, so a failing round can be reproduced.
    std::mt19937 random(1107);
    int accepted = 0;
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        const std::vector<uint8_t> good = writeImage(doc, order);
        for (int round = 0; round < 15000; ++round) {
            std::vector<uint8_t> image = good;
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits; ++e) {
                const size_t at = random() % image.size();
                switch (random() % 5) {
                case 0:
                    image[at] = static_cast<uint8_t>(random());
                    break;
                case 1:
                // Two of the five choices lead here, so small words are the most frequent edit.
                // Values from 0 to 23 often hit an existing block number and get past the range
                // checks.
                case 2: {
                    const uint32_t word = random() % 24;
                    // Stops at the end of the image when fewer than four bytes are left. The value
                    // goes into the last byte for big-endian and into the first for little-endian.
                    for (unsigned i = 0; i < 4 && at + i < image.size(); ++i)
                        image[at + i] = static_cast<uint8_t>(
                            order == StoredOrder::Big ? (i == 3 ? word : 0) : (i == 0 ? word : 0));
                    break;
                }
                case 3:
                    image.resize(at);
                    break;
                default:
                    image.insert(image.begin() + at, static_cast<uint8_t>(random()));
                    break;
                }
                // Cutting at offset 0 empties the image, and a further edit would then compute
                // random() % 0.
                if (image.empty())
                    break;
            }
            std::string error;
            Doc* back = read(image, &error);
            if (!back) {
                EXPECT_FALSE(error.empty());
                continue;
            }
            ++accepted;
            RFSwizzleOut out(&kNodes);
            // Writing the accepted structure again makes the writer follow its references, so a
            // bad pointer or node kind left by the reader would show here.
            out.recordBlock(kDoc, back);
            std::vector<uint8_t> again;
            EXPECT_TRUE(out.finish(&again, &error)) << error;
        }
    }
    // Without an accepted image the rewriting above would not have been tried at all, and the test
    // would pass without checking it.
    EXPECT_GT(accepted, 0);
}
