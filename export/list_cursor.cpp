// The list cursor.

#include "export/list_cursor.h"

#include "runtime/containers/sh_list.h"

void* RFListCursor::first()
{
    current_ = list_ ? list_->head : nullptr;
    return current_ ? current_->data : nullptr;
}

void* RFListCursor::next()
{
    if (!current_)
        return nullptr;
    // The end is recognised by the tail node, not by a null link, so a circular list would stop
    // too.
    current_ = current_ == list_->tail ? nullptr : current_->next;
    return current_ ? current_->data : nullptr;
}
