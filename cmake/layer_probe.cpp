// Compiled by the layer checks with one library's include path: ALLOWED (a header of a library it
// links) must be found, and FORBIDDEN (a header of a library it does not link) must not.
#include ALLOWED
#include FORBIDDEN
