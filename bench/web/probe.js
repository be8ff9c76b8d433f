// Installed before the page's own scripts by the measurement: notes, in the page's clock
// (performance.now(), 0 = navigation start), when each phase of the intro begins, when keys
// arrive, when the canvas is drawn and which scanout was the latest then, and every animation
// frame. Reads only; the page runs as it would.
(() => {
  const probe = (window.__probe = { phases: {}, keys: [], draws: [], frames: [] });
  const now = () => performance.now();
  const noted = (phase) => {
    if (phase in probe.phases) return;
    probe.phases[phase] = now();
    requestAnimationFrame(() => (probe.phases[phase + " painted"] = now()));
  };

  // Watches `phase` on the page's test object, whether the object or the field is replaced.
  const watch = (test) => {
    const own = Object.getOwnPropertyDescriptor(test, "phase");
    if (!own || !("value" in own) || !own.configurable) return false;
    let value = own.value;
    noted(value);
    Object.defineProperty(test, "phase", {
      configurable: true,
      enumerable: true,
      get: () => value,
      set: (v) => {
        value = v;
        noted(v);
      },
    });
    return true;
  };
  let test;
  Object.defineProperty(window, "introTest", {
    configurable: true,
    enumerable: true,
    get: () => test,
    set: (v) => {
      test = v;
      if (v && typeof v === "object" && !watch(v)) probe.unwatched = true;
    },
  });

  addEventListener("keydown", () => probe.keys.push(now()), true);

  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const scanouts = test && test.scanouts;
    const latest = scanouts && scanouts.length ? scanouts[scanouts.length - 1][0] : null;
    probe.draws.push([now(), latest]);
    if (probe.firstPicture === undefined && image.data.some((b, i) => i % 4 !== 3 && b !== 0))
      probe.firstPicture = now();
    return put.call(this, image, ...rest);
  };

  const frame = (t) => {
    probe.frames.push(t);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})();
