// The page: qroot on a terminal in the browser (xterm.js), a fresh instance
// of the program for each run. Follows the program's own script in the page's
// one module (createQroot is its factory); web/start.js calls startPage there.
//
//   ?rows=R&cols=C  the terminal's size (25 by 80 without them)
//   ?NO87=text      NO87 in the program's environment, with that text
//
// What the program asks of the page (web/PageTerminal.cpp): the terminal, its
// cursor style, the bytes typed, a resize, and the bytes to show; all of it
// in window.qrootPage, the run's own (the page's tests read its terminal).

function startPage() {
  const params = new URLSearchParams(location.search);
  // A number within its bounds, or the fallback where the text is none.
  const bounded = (text, fallback, least, most) => {
    const value = Number.parseInt(text ?? '', 10);
    return Number.isFinite(value) ? Math.min(Math.max(value, least), most) : fallback;
  };

  // The terminal's size, in the page's fields: the address's at first, or 25 by
  // 80; a run starts with the size they hold.
  const sizeRows = document.getElementById('size-rows');
  const sizeColumns = document.getElementById('size-cols');
  sizeRows.value = bounded(params.get('rows'), 25, 2, 500);
  sizeColumns.value = bounded(params.get('cols'), 80, 8, 500);
  const fieldSize = () => ({
    rows: bounded(sizeRows.value, 25, 2, 500),
    cols: bounded(sizeColumns.value, 80, 8, 500),
  });

  const no87Set = document.getElementById('no87-set');
  const no87Text = document.getElementById('no87-text');
  if (params.has('NO87')) {
    no87Set.checked = true;
    no87Text.value = params.get('NO87');
  }
  const status = document.getElementById('status');
  const runAgain = document.getElementById('run-again');

  // DECSCUSR's number for xterm.js's cursor options.
  function cursorStyleOf(options) {
    const shape = { block: 1, underline: 3, bar: 5 }[options.cursorStyle] ?? 1;
    return options.cursorBlink ? shape : shape + 1;
  }

  const encoder = new TextEncoder();

  // One run: a fresh terminal and a fresh instance of the program (the last
  // run's program waits without end, its terminal disposed of).
  function run() {
    window.qrootPage?.terminal.dispose();
    const terminal = new Terminal({
      ...fieldSize(),
      fontFamily: '"DejaVu Sans Mono", "Liberation Mono", monospace',
      fontSize: 15,
    });
    terminal.open(document.getElementById('terminal'));
    terminal.focus();

    let input = [];
    let resize = 0;
    let wake = null;
    const woken = () => {
      if (wake) wake();
    };
    const type = (bytes) => {
      input.push(...bytes);
      woken();
    };
    terminal.onData((data) => type(encoder.encode(data)));
    terminal.onBinary((data) => type(Array.from(data, (c) => c.charCodeAt(0))));
    terminal.onResize(({ rows, cols }) => {
      resize = rows * 65536 + cols;
      woken();
    });

    const page = {
      terminal,
      no87: no87Set.checked ? no87Text.value : null,
      ended: false,
      write: (bytes) => terminal.write(bytes),
      cursorStyle: () => cursorStyleOf(terminal.options),
      awaitInput(timeout) {
        const ready = input.length > 0 || resize !== 0;
        if (ready || timeout === 0) return Promise.resolve(ready ? 1 : 0);
        return new Promise((resolve) => {
          const timer = timeout > 0 ? setTimeout(() => finish(0), timeout) : null;
          function finish(came) {
            wake = null;
            if (timer !== null) clearTimeout(timer);
            resolve(came);
          }
          wake = () => finish(1);
        });
      },
      takeInput(capacity) {
        const taken = Uint8Array.from(input.slice(0, capacity));
        input = input.slice(taken.length);
        return taken;
      },
      takeResize() {
        const packed = resize;
        resize = 0;
        return packed;
      },
      type,
      end(exitCode) {
        page.ended = true;
        page.exitCode = exitCode;
        status.textContent = 'The program has ended; the screen is as it left it.';
        runAgain.hidden = false;
      },
    };
    window.qrootPage = page;
    status.textContent = 'Running.';
    runAgain.hidden = true;

    createQroot({
      page,
      print: () => {},
      printErr: (text) => console.error(text),
    });
  }

  // The keys that the browser keeps for itself, typed by their buttons.
  const keyBytes = { 'key-ctrl-t': [0x14], 'key-ctrl-break': [0x03] };
  for (const [id, bytes] of Object.entries(keyBytes)) {
    document.getElementById(id).addEventListener('click', () => {
      const page = window.qrootPage;
      if (!page || page.ended) return;
      page.type(bytes);
      page.terminal.focus();
    });
  }
  document.getElementById('resize').addEventListener('click', () => {
    const { terminal } = window.qrootPage;
    const { rows, cols } = fieldSize();
    terminal.resize(cols, rows);
    terminal.focus();
  });
  runAgain.addEventListener('click', run);
  run();
}
