// The end of qroot.js, after the program's factory (createQroot): where the
// program starts. In the page, the page's script (web/page/page.js) runs it on
// the page's terminal; under node, as node's main script (node qroot.js), it
// runs at once, on node's standard streams. Required by another script, it
// only gives its factory.
if (typeof document == 'object') {
  startPage();
} else if (typeof module == 'object' && require.main === module) {
  createQroot();
}
