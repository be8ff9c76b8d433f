// Windows: what becomes of the files a DirectoryFiles makes.
#pragma once

namespace platform {

// From this call on, the DirectoryFiles objects constructed make files that go with their open
// file (`go` true), or stay as made (false, the default). Going, a file is made with
// delete-on-close and its descriptor is a second handle of it: the system removes it at remove()
// of its name, at the object's end or however the process ends (a kill included), whatever its
// name is by then, and never by the name, so a file put under that name meanwhile is left alone;
// other readers must share delete access meanwhile. The live process sets it at its start; the
// virtual machine's files stay, to be looked at.
void madeFilesGoWithTheirHandle(bool go);

}  // namespace platform
