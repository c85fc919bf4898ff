// Run before the program, inside it, in the page: the device whose writes the
// page's terminal shows (/dev/page-terminal), and NO87 in the program's
// environment where the page sets it. Module.page is the page's (page.js);
// under node there is none.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var page = Module['page'];
  if (!page) return;
  FS.registerDevice(FS.makedev(65, 0), {
    // buffer is the program's memory as signed bytes (HEAP8): xterm.js takes
    // unsigned ones, copied, since the memory is written again at once.
    write: function (stream, buffer, offset, length) {
      page.write(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length).slice());
      return length;
    },
  });
  FS.mkdev('/dev/page-terminal', FS.makedev(65, 0));
  if (page.no87 !== null) ENV['NO87'] = page.no87;
});
