// Putting a new entry record into the directory tree.  A node with room
// takes it; a name above or below a node without that child gets a new
// child; otherwise room is made in the node by moving its entries to
// neighbours whose range they border, in five steps tried in turn: into
// the parent, into children without the inner grandchild, into a new left
// child, into a new right child, into a new node placed between the node
// and its left subtree.  Every move keeps the directory order (each name in
// a left subtree is smaller than the node's smallest, each in a right
// subtree greater than its greatest).  A step that finds no room in the
// node it fills stops early, and the record is then placed by a last step
// that always succeeds.
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

namespace {

class RoomMaker {
public:
    RoomMaker(LibHandle* h, LibEntryRecord record)
        : h_(h), area_(h->layout.entryArea), record_(std::move(record)), size_(record_.size())
    {
    }

    int32_t insert(const LibSearch& search, uint32_t* holder);

private:
    LibNode& node(uint32_t offset) { return h_->nodes.at(offset); }
    uint32_t sizeAt(uint32_t offset, int index) { return node(offset).records()[index].size(); }
    void move(uint32_t from, int index, uint32_t to)
    {
        LibEntryRecord moved = editNode(h_, from)->remove(static_cast<size_t>(index));
        editNode(h_, to)->add(std::move(moved));
    }
    int32_t place(uint32_t offset, uint32_t* holder)
    {
        editNode(h_, offset)->add(std::move(record_));
        *holder = offset;
        return 0;
    }
    int32_t newChild(uint32_t parent, bool right, uint32_t* child)
    {
        const int32_t rc = makeNode(h_, parent, child);
        if (rc == 0)
            (right ? editNode(h_, parent)->right : editNode(h_, parent)->left) = *child;
        return rc;
    }
    bool roomAfter(uint32_t offset, uint32_t removed)
    {
        return node(offset).used() - removed + size_ <= area_;
    }

    int32_t fromParent(uint32_t x, uint32_t* holder, bool* done);
    int32_t intoChildren(uint32_t x, uint32_t* holder, bool* done);
    // Moves the node's smallest (or greatest) entries into `to` until the
    // moved records are as large as the new one (Room), the new name lies
    // beyond what is left (AtName), or `to` is full (Full).
    enum class Stop { Room, AtName, Full };
    Stop moveEnds(uint32_t x, uint32_t to, bool greatest);
    int32_t lastResort(uint32_t* holder);
    // Places a new node between the node and its left subtree.
    int32_t insertBetween(uint32_t x, uint32_t* between);

    LibHandle* h_;
    uint32_t area_;
    LibEntryRecord record_;
    uint32_t size_;
};

int32_t RoomMaker::insert(const LibSearch& search, uint32_t* holder)
{
    const uint32_t x = search.node;
    if (node(x).hasRoom(size_, area_))
        return place(x, holder);
    if (search.code == kAbove || search.code == kBelow) {
        uint32_t child = 0;
        const int32_t rc = newChild(x, search.code == kAbove, &child);
        return rc != 0 ? rc : place(child, holder);
    }
    bool done = false;
    int32_t rc = fromParent(x, holder, &done);
    if (rc != 0 || done)
        return rc;
    rc = intoChildren(x, holder, &done);
    if (rc != 0 || done)
        return rc;
    const bool hadLeft = node(x).left != 0;
    const bool hadRight = node(x).right != 0;
    if (!hadLeft) {
        uint32_t left = 0;
        if ((rc = newChild(x, false, &left)) != 0)
            return rc;
        const Stop stop = moveEnds(x, left, false);
        if (stop == Stop::Room)
            return place(x, holder);
        if (stop == Stop::AtName && hadRight)
            return node(left).hasRoom(size_, area_) ? place(left, holder) : lastResort(holder);
        if (stop == Stop::Full)
            return lastResort(holder);
    }
    if (!hadRight) {
        uint32_t right = 0;
        if ((rc = newChild(x, true, &right)) != 0)
            return rc;
        const Stop stop = moveEnds(x, right, true);
        if (stop == Stop::Room)
            return place(x, holder);
        if (stop == Stop::Full)
            return lastResort(holder);
        if (!hadLeft)
            return node(right).hasRoom(size_, area_) ? place(right, holder) : lastResort(holder);
    }
    // A new node between the node and its left subtree.
    uint32_t between = 0;
    if ((rc = insertBetween(x, &between)) != 0)
        return rc;
    switch (moveEnds(x, between, false)) {
    case Stop::Room:
        return place(x, holder);
    case Stop::AtName:
        return node(between).hasRoom(size_, area_) ? place(between, holder) : lastResort(holder);
    case Stop::Full:
        break;
    }
    return lastResort(holder);
}

// The node's greatest entry goes up into the parent when the node is the
// parent's left child without a right child of its own; its smallest when
// it is the right child without a left child.
int32_t RoomMaker::fromParent(uint32_t x, uint32_t* holder, bool* done)
{
    const uint32_t p = node(x).parent;
    if (p == 0)
        return 0;
    LibNode* parent = nullptr;
    const int32_t rc = loadNode(h_, p, &parent);
    if (rc != 0)
        return rc;
    const LibNode& n = node(x);
    int index = -1;
    if (parent->left == x && n.right == 0)
        index = n.greatest();
    else if (parent->right == x && n.left == 0)
        index = n.smallest();
    if (index < 0)
        return 0;
    const uint32_t moved = sizeAt(x, index);
    if (!parent->hasRoom(moved, area_) || !roomAfter(x, moved))
        return 0;
    move(x, index, p);
    *done = true;
    return place(x, holder);
}

// The node's smallest entry goes down into a left child that has no right
// child, and, when that is not room enough, its greatest into a right
// child that has no left child.
int32_t RoomMaker::intoChildren(uint32_t x, uint32_t* holder, bool* done)
{
    LibNode* left = nullptr;
    LibNode* right = nullptr;
    int32_t rc = 0;
    if (node(x).left != 0 && (rc = loadNode(h_, node(x).left, &left)) != 0)
        return rc;
    if (node(x).right != 0 && (rc = loadNode(h_, node(x).right, &right)) != 0)
        return rc;
    const LibNode& n = node(x);
    const int s = n.smallest();
    const int g = n.greatest();
    const uint32_t sSize = n.records()[s].size();
    const uint32_t gSize = n.records()[g].size();
    const bool toLeft = left && left->right == 0 && left->hasRoom(sSize, area_);
    const bool toRight = right && right->left == 0 && right->hasRoom(gSize, area_) && s != g;
    const uint32_t leftAt = n.left;
    const uint32_t rightAt = n.right;
    if (toLeft && roomAfter(x, sSize)) {
        move(x, s, leftAt);
    } else if (toRight && roomAfter(x, gSize + (toLeft ? sSize : 0))) {
        // The greatest first: the smallest's index stays valid below it.
        move(x, g, rightAt);
        if (toLeft)
            move(x, node(x).smallest(), leftAt);
    } else {
        return 0;
    }
    *done = true;
    return place(x, holder);
}

RoomMaker::Stop RoomMaker::moveEnds(uint32_t x, uint32_t to, bool greatest)
{
    uint32_t moved = 0;
    for (;;) {
        if (moved >= size_)
            return Stop::Room;
        const LibNode& n = node(x);
        if (n.empty() ||
            (greatest ? record_.name > n.greatestName() : record_.name < n.smallestName()))
            return Stop::AtName;
        const int index = greatest ? n.greatest() : n.smallest();
        const uint32_t size = n.records()[index].size();
        if (!node(to).hasRoom(size, area_))
            return Stop::Full;
        move(x, index, to);
        moved += size;
    }
}

int32_t RoomMaker::insertBetween(uint32_t x, uint32_t* between)
{
    const uint32_t oldLeft = node(x).left;
    LibNode* subtree = nullptr;
    int32_t rc = oldLeft != 0 ? loadNode(h_, oldLeft, &subtree) : 0;
    if (rc != 0)
        return rc;
    editNode(h_, x)->left = 0;
    if ((rc = newChild(x, false, between)) != 0)
        return rc;
    if (oldLeft != 0) {
        editNode(h_, *between)->left = oldLeft;
        editNode(h_, oldLeft)->parent = *between;
    }
    return 0;
}

// Searches the tree again (the moves kept it in order): a missing child
// takes the record, a node with room takes it, and a full node whose range
// holds the name gives all its entries below the name to a new node placed
// between it and its left subtree, which takes the record or, when full,
// passes it to a new right child of its own (every name there lies between
// the two nodes' names).
int32_t RoomMaker::lastResort(uint32_t* holder)
{
    LibSearch search;
    int32_t rc = searchDirectory(h_, record_.name, &search);
    if (rc != 0)
        return rc;
    const uint32_t x = search.node;
    if (node(x).hasRoom(size_, area_))
        return place(x, holder);
    uint32_t child = 0;
    if (search.code == kAbove || search.code == kBelow) {
        rc = newChild(x, search.code == kAbove, &child);
        return rc != 0 ? rc : place(child, holder);
    }
    uint32_t between = 0;
    if ((rc = insertBetween(x, &between)) != 0)
        return rc;
    while (!node(x).empty() && node(x).smallestName() < record_.name)
        move(x, node(x).smallest(), between);
    if (node(between).hasRoom(size_, area_))
        return place(between, holder);
    if ((rc = newChild(between, true, &child)) != 0)
        return rc;
    return place(child, holder);
}

}  // namespace

int32_t insertRecord(LibHandle* h, const LibSearch& search, LibEntryRecord record, uint32_t* holder)
{
    if (record.size() > h->layout.entryArea)
        return LIB_BAD_NAME;
    return RoomMaker(h, std::move(record)).insert(search, holder);
}

}  // namespace vx::library
