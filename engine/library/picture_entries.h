#pragma once
// Installs the object libraries as the source of picture, icon and cursor
// entries (the pictures' library reader).

void libRegisterPictureEntries();
