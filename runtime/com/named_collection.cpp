/*
 * Implements a chained hash table that stores counted items under a name or a number and shows the
 * same object through a named and a numbered interface. The public calls wrap their argument in a
 * Key and pass it to shared helpers: bucketOf picks the chain, matches decides equality, and add
 * and unlink keep links, references and count_ in step. Named and unnamed nodes share the buckets,
 * so counting, enumerating, cloning and removing everything cover both kinds, whichever interface
 * is used. The bucket count is fixed at creation, and the table takes no lock.
 */
#include "runtime/com/named_collection.h"

#include <new>
#include <string>
#include <vector>

#include "platform/base/wide_string.h"
#include "runtime/com/com_object.h"
#include "runtime/com/unk_enum.h"

namespace {

// One entry in a bucket's chain. It owns a reference to item and, if present, to name; previous is
// null at the head of the chain.
struct Node {
    Node* next;
    Node* previous;
    IUnknown* item;
    IShString* name;  // null for an item added by number
    // Counts only when name is null; named nodes store 0 here.
    uint32_t key;
};

// What a lookup matches: a name text, or a number (which only unnamed nodes carry).
struct Key {
    // A non-null name decides the lookup and number is then ignored. The text is borrowed, so it
    // has to stay valid until the lookup ends.
    const WCHAR* name;
    uint32_t number;
};

// Turns a string without text into an empty text, because a null name in a Key would mean a lookup
// by number.
const WCHAR* textOf(IShString* name)
{
    const WCHAR* text = nullptr;
    name->GetText(&text);
    return text != nullptr ? text : u"";
}

// Comes to 121 buckets: bucketsFor scales it to 121.2 and drops the fraction.
constexpr uint32_t kDefaultSize = 101;

class ShNamedCollection final
    : public ComObject<ShNamedCollection, IShNumberedItems, IShNamedItems> {
public:
    // Takes ownership of buckets, which the destructor frees.
    ShNamedCollection(Node** buckets, uint32_t bucketCount, uint32_t options)
        : buckets_(buckets), bucketCount_(bucketCount), options_(options),
          caseSensitive_((options & SH_COLLECTION_NOCASE) == 0)
    {
    }

    static HRESULT create(uint32_t bucketCount, uint32_t options, ShNamedCollection** out)
    {
        // The trailing parentheses set every slot to null, which is what ends the walk along an
        // empty chain.
        auto* buckets = new (std::nothrow) Node*[bucketCount]();
        if (buckets == nullptr)
            return E_OUTOFMEMORY;
        auto* collection = new (std::nothrow) ShNamedCollection(buckets, bucketCount, options);
        if (collection == nullptr) {
            // No collection exists yet to own the array, so it is freed by hand.
            delete[] buckets;
            return E_OUTOFMEMORY;
        }
        *out = collection;
        return S_OK;
    }

    // The bucket count for a collection made for size entries; at least one
    // bucket, so that an empty size still gives a working table.
    static HRESULT bucketsFor(uint32_t size, uint32_t* count)
    {
        // Worked out in double so that the range can be tested before the conversion to 32 bits. A
        // size of 4 gives 4.8 and so 4 buckets; sizes from 3579139413 up are refused. A size of 0
        // is raised to 1 because bucketOf takes the remainder by this count.
        const double buckets = static_cast<double>(size) * 1.2;
        if (buckets >= static_cast<double>(UINT32_MAX))
            return E_OUTOFMEMORY;
        *count = static_cast<uint32_t>(buckets);
        if (*count == 0)
            *count = 1;
        return S_OK;
    }

    // Each result is cast to its exact interface first: the two bases have different addresses,
    // and a void* cannot be adjusted afterwards. IID_IUnknown gives the named side, so one object
    // has one IUnknown pointer.
    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IShNamedItems)
            return static_cast<IShNamedItems*>(this);
        if (riid == IID_IShNumberedItems)
            return static_cast<IShNumberedItems*>(this);
        return nullptr;
    }

    // By number.
    HRESULT AddByNumber(uint32_t key, IUnknown* item) override { return add(nullptr, key, item); }
    HRESULT RemoveByNumber(uint32_t key, IUnknown* item) override
    {
        return removeFirst({nullptr, key}, item);
    }
    HRESULT RemoveAllByNumber(uint32_t key) override { return removeAll({nullptr, key}); }
    HRESULT GetByNumber(uint32_t key, IUnknown** item) override
    {
        return getFirst({nullptr, key}, item);
    }
    HRESULT GetAllByNumber(uint32_t key, IEnumUnknown** out) override
    {
        return getAll({nullptr, key}, out);
    }

    // By name.
    HRESULT AddByName(IShString* name, IUnknown* item) override
    {
        return name != nullptr ? add(name, 0, item) : E_INVALIDARG;
    }
    HRESULT RemoveByName(IShString* name, IUnknown* item) override
    {
        return name != nullptr ? removeFirst({textOf(name), 0}, item) : E_INVALIDARG;
    }
    HRESULT RemoveAllByName(IShString* name) override
    {
        return name != nullptr ? removeAll({textOf(name), 0}) : E_INVALIDARG;
    }
    HRESULT GetByText(const WCHAR* name, IUnknown** item) override
    {
        return name != nullptr ? getFirst({name, 0}, item) : E_INVALIDARG;
    }
    HRESULT GetAllByText(const WCHAR* name, IEnumUnknown** out) override
    {
        return name != nullptr ? getAll({name, 0}, out) : E_INVALIDARG;
    }
    HRESULT GetByName(IShString* name, IUnknown** item) override
    {
        return name != nullptr ? getFirst({textOf(name), 0}, item) : E_INVALIDARG;
    }
    HRESULT GetAllByName(IShString* name, IEnumUnknown** out) override
    {
        return name != nullptr ? getAll({textOf(name), 0}, out) : E_INVALIDARG;
    }

    // Shared by both interfaces.
    HRESULT GetKeys(IEnumUnknown** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        std::vector<IUnknown*> keys;
        HRESULT hr = S_OK;
        try {
            // With room for every node set aside, push_back need not allocate later, when a throw
            // would lose the reference just obtained.
            keys.reserve(count_);
            for (uint32_t b = 0; b < bucketCount_ && SUCCEEDED(hr); ++b) {
                for (Node* node = buckets_[b]; node != nullptr && SUCCEEDED(hr);
                     node = node->next) {
                    IShString* key = node->name;
                    // Either way this call ends up owning one reference to key: an extra one to
                    // the stored name, or the one to a new string, such as "42" for number 42.
                    if (key != nullptr)
                        key->AddRef();
                    else
                        hr = shStringCreate(decimal(node->key).c_str(), &key);
                    if (SUCCEEDED(hr))
                        keys.push_back(key);
                }
            }
        } catch (const std::bad_alloc&) {
            // Memory can run out in reserve or while the digits are built; the exception becomes a
            // result code here and does not leave the method.
            hr = E_OUTOFMEMORY;
        }
        if (SUCCEEDED(hr))
            hr = shCreateUnkEnum(keys.data(), static_cast<uint32_t>(keys.size()), 0, out);
        // Runs after success and failure alike and gives back the references gathered in the loop.
        for (IUnknown* key : keys)
            key->Release();
        return hr;
    }

    HRESULT GetItems(IEnumUnknown** out) override
    {
        return shEnumerateItems(
            count_,
            [this](auto add) {
                for (uint32_t b = 0; b < bucketCount_; ++b)
                    for (Node* node = buckets_[b]; node != nullptr; node = node->next)
                        add(node->item);
            },
            out);
    }

    HRESULT GetCount(uint32_t* count) override { return comAnswer(count, count_); }
    HRESULT IsEmpty(int32_t* empty) override { return comAnswer(empty, count_ == 0 ? 1 : 0); }

    HRESULT RemoveAll() override
    {
        for (uint32_t b = 0; b < bucketCount_; ++b)
            while (buckets_[b] != nullptr)
                unlink(b, buckets_[b]);
        return S_OK;
    }

    HRESULT Clone(IShNumberedItems** out) override { return cloneAs(out); }
    HRESULT Clone(IShNamedItems** out) override { return cloneAs(out); }

    // One shared bit is enough: with options 1, bits 3 gives S_OK and bits 2 gives E_FAIL.
    HRESULT HasOption(uint32_t bits) override { return (options_ & bits) != 0 ? S_OK : E_FAIL; }

private:
    friend ComObject;
    ~ShNamedCollection()
    {
        // The nodes have to go first, since they are reached only through buckets_.
        RemoveAll();
        delete[] buckets_;
    }

    static std::u16string decimal(uint32_t value)
    {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    // Used by bucketOf and matches alike. Names that compare equal must also hash alike, or a
    // lookup would search the wrong chain.
    WCHAR fold(WCHAR c) const { return caseSensitive_ ? c : CharLowerW(c); }

    // Names hash by the sum of at most ten characters from the middle on.
    uint32_t bucketOf(const Key& key) const
    {
        // With 121 buckets, the numbers 5 and 126 both land in bucket 5; matches tells them apart.
        if (key.name == nullptr)
            return key.number % bucketCount_;
        const size_t length = std::char_traits<WCHAR>::length(key.name);
        const size_t start = length / 2;
        // A name of 6 characters adds up those at 3 to 5, one of 30 those at 15 to 24. For
        // "abcdef" the sum is 100 + 101 + 102 = 303, which gives bucket 61 of 121.
        const size_t n = start <= 10 ? length - start : 10;
        uint32_t sum = 0;
        for (size_t i = start; i < start + n; ++i)
            sum += fold(key.name[i]);
        return sum % bucketCount_;
    }

    bool matches(const Node* node, const Key& key) const
    {
        if (key.name == nullptr)
            return node->name == nullptr && node->key == key.number;
        if (node->name == nullptr)
            return false;
        const WCHAR* a = textOf(node->name);
        const WCHAR* b = key.name;
        for (;; ++a, ++b) {
            if (fold(*a) != fold(*b))
                return false;
            // The characters agree at this point, so a zero means both texts end here. If one text
            // is shorter, its terminator fails the comparison above.
            if (*a == 0)
                return true;
        }
    }

    // Does not look for an equal key: duplicates are kept, and a new node goes to the end of its
    // chain, so lookups meet the earliest first.
    HRESULT add(IShString* name, uint32_t number, IUnknown* item)
    {
        if (item == nullptr)
            return E_INVALIDARG;
        auto* node = new (std::nothrow) Node{nullptr, nullptr, item, name, number};
        if (node == nullptr)
            return E_OUTOFMEMORY;
        item->AddRef();
        if (name != nullptr)
            name->AddRef();
        Node** slot = &buckets_[bucketOf({name != nullptr ? textOf(name) : nullptr, number})];
        // slot ends at the null link to fill, either the bucket head or the last node's next.
        // previous is set to each node passed and stays null in an empty bucket.
        while (*slot != nullptr) {
            node->previous = *slot;
            slot = &(*slot)->next;
        }
        *slot = node;
        ++count_;
        return S_OK;
    }

    // Unlinks the node from bucket b and releases its item and name.
    void unlink(uint32_t b, Node* node)
    {
        (node->previous != nullptr ? node->previous->next : buckets_[b]) = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        node->item->Release();
        if (node->name != nullptr)
            node->name->Release();
        delete node;
        --count_;
    }

    // Key and item pointer must both match, so the same item under another key stays.
    HRESULT removeFirst(const Key& key, IUnknown* item)
    {
        const uint32_t b = bucketOf(key);
        for (Node* node = buckets_[b]; node != nullptr; node = node->next) {
            if (node->item == item && matches(node, key)) {
                unlink(b, node);
                return S_OK;
            }
        }
        return E_FAIL;
    }

    HRESULT removeAll(const Key& key)
    {
        const uint32_t b = bucketOf(key);
        bool removed = false;
        for (Node* node = buckets_[b]; node != nullptr;) {
            // Read before unlink, which deletes the node.
            Node* next = node->next;
            if (matches(node, key)) {
                unlink(b, node);
                removed = true;
            }
            node = next;
        }
        return removed ? S_OK : E_FAIL;
    }

    HRESULT getFirst(const Key& key, IUnknown** item)
    {
        if (item == nullptr)
            return E_INVALIDARG;
        for (Node* node = buckets_[bucketOf(key)]; node != nullptr; node = node->next) {
            if (matches(node, key)) {
                // The caller gets a reference of its own; the table keeps the one it holds.
                node->item->AddRef();
                *item = node->item;
                return S_OK;
            }
        }
        return E_FAIL;
    }

    HRESULT getAll(const Key& key, IEnumUnknown** out)
    {
        if (out == nullptr)
            return E_INVALIDARG;
        Node* first = buckets_[bucketOf(key)];
        // A chain that holds only other keys passes this test and then adds no items.
        if (first == nullptr)
            return E_FAIL;
        uint32_t inBucket = 0;  // room for every match
        for (Node* node = first; node != nullptr; node = node->next)
            ++inBucket;
        return shEnumerateItems(
            inBucket,
            [&](auto add) {
                for (Node* node = first; node != nullptr; node = node->next)
                    if (matches(node, key))
                        add(node->item);
            },
            out);
    }

    template <class Interface>
    HRESULT cloneAs(Interface** out)
    {
        if (out == nullptr)
            return E_INVALIDARG;
        ShNamedCollection* clone = nullptr;
        HRESULT hr = create(bucketCount_, options_, &clone);
        if (FAILED(hr))
            return hr;
        // The clone has the same bucket count and options, so each node falls into the same
        // bucket, and going front to back keeps the order among equal keys. Items and names are
        // shared, with further references.
        for (uint32_t b = 0; b < bucketCount_ && SUCCEEDED(hr); ++b)
            for (Node* node = buckets_[b]; node != nullptr && SUCCEEDED(hr); node = node->next)
                hr = node->name != nullptr ? clone->AddByName(node->name, node->item)
                                           : clone->AddByNumber(node->key, node->item);
        if (FAILED(hr)) {
            // Drops the clone's only reference, which destroys it along with the nodes added so
            // far.
            clone->Release();
            return hr;
        }
        *out = clone;
        return S_OK;
    }

    // Owned array of bucketCount_ chain heads; null marks an empty bucket.
    Node** buckets_;
    uint32_t bucketCount_;
    uint32_t options_;
    // Nodes over all buckets, with duplicates counted separately.
    uint32_t count_ = 0;
    // Must not change while named nodes are stored, since their buckets were chosen with it.
    bool caseSensitive_;
};

// A new collection for size entries, handed out through one of its interfaces.
template <class Interface>
HRESULT createAs(uint32_t size, uint32_t options, Interface** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    uint32_t buckets = 0;
    HRESULT hr = ShNamedCollection::bucketsFor(size, &buckets);
    ShNamedCollection* collection = nullptr;
    if (SUCCEEDED(hr))
        hr = ShNamedCollection::create(buckets, options, &collection);
    // out is written on success only.
    if (SUCCEEDED(hr))
        *out = collection;
    return hr;
}

}  // namespace

HRESULT shCreateNamedCollectionEx(uint32_t size, uint32_t options, IShNamedItems** out)
{
    return createAs(size, options, out);
}

HRESULT shCreateNamedCollectionSized(uint32_t size, IShNamedItems** out)
{
    return createAs(size, 0, out);
}

HRESULT shCreateNamedCollection(IShNamedItems** out) { return createAs(kDefaultSize, 0, out); }

HRESULT shCreateNumberedCollectionEx(uint32_t size, uint32_t options, IShNumberedItems** out)
{
    return createAs(size, options, out);
}

HRESULT shCreateNumberedCollectionSized(uint32_t size, IShNumberedItems** out)
{
    return createAs(size, 0, out);
}

HRESULT shCreateNumberedCollection(IShNumberedItems** out)
{
    return createAs(kDefaultSize, 0, out);
}
