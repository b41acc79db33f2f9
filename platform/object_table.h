// The fonts, pens and brushes of one drawing surface, by handle, with the rules every surface
// keeps: selecting an object returns the one of its kind it replaces; a selected or stock
// object is never deleted; stock objects are made once and number from the top, so the
// objects a program makes count from 1. Both backends' surfaces keep their objects here; only
// what an object holds (a colour, a font) is theirs.
#pragma once

#include <map>

#include "platform/surface.h"

namespace vaelo::platform {

// Object: a record with the members `ObjectKind kind` and `bool stock`.
template <class Object>
class ObjectTable {
public:
    enum class Deletion { kDeleted, kSelected, kUnknownOrStock };

    ObjectHandle Add(Object object) {
        const ObjectHandle handle = object.stock ? nextStock_-- : next_++;
        objects_.emplace(handle, std::move(object));
        return handle;
    }

    Object* Find(ObjectHandle handle) {
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : &it->second;
    }
    const Object* Find(ObjectHandle handle) const {
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : &it->second;
    }
    bool IsStock(ObjectHandle handle) const {
        const Object* o = Find(handle);
        return o && o->stock;
    }

    // The selected object of a kind, or kNoObject.
    ObjectHandle Selected(ObjectKind kind) const { return selected_[Slot(kind)]; }
    const Object* SelectedObject(ObjectKind kind) const { return Find(Selected(kind)); }

    // Selects the object in its kind's slot; the one it replaces. An unknown handle changes
    // nothing and gives kNoObject.
    ObjectHandle Select(ObjectHandle handle) {
        const Object* o = Find(handle);
        if (!o) return kNoObject;
        ObjectHandle& slot = selected_[Slot(o->kind)];
        const ObjectHandle previous = slot;
        slot = handle;
        return previous;
    }

    Deletion Delete(ObjectHandle handle) {
        auto it = objects_.find(handle);
        if (it == objects_.end() || it->second.stock) return Deletion::kUnknownOrStock;
        for (ObjectHandle s : selected_)
            if (s == handle) return Deletion::kSelected;
        objects_.erase(it);
        return Deletion::kDeleted;
    }

    // The stock brush, made by make() on first use.
    template <class Make>
    ObjectHandle Stock(StockBrush which, Make make) {
        ObjectHandle& slot = stock_[which == StockBrush::White ? 0 : 1];
        if (slot == kNoObject) {
            Object o = make();
            o.stock = true;
            slot = Add(std::move(o));
        }
        return slot;
    }

    // Objects made and not yet deleted, stock objects not counted.
    int Live() const {
        int n = 0;
        for (const auto& [handle, object] : objects_) n += object.stock ? 0 : 1;
        return n;
    }

private:
    static int Slot(ObjectKind kind) { return kind == ObjectKind::Font ? 0 : kind == ObjectKind::Pen ? 1 : 2; }

    std::map<ObjectHandle, Object> objects_;
    ObjectHandle next_ = 1;
    ObjectHandle nextStock_ = 0xFFFFFFFF;
    ObjectHandle selected_[3] = {kNoObject, kNoObject, kNoObject};
    ObjectHandle stock_[2] = {kNoObject, kNoObject};
};

}  // namespace vaelo::platform
