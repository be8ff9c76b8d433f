// Put first into every HTML page the test server sends, for the engines whose automation
// protocol reports neither the page's console nor its requests: notes console errors and
// warnings, uncaught exceptions and rejections, elements that failed to load, and every
// address the page asked for (loaded resources, fetch and XMLHttpRequest). Reads only; each
// call goes on to the browser's own.
(() => {
  if (window.__introWatch) return;
  const seen = (window.__introWatch = { errors: [], warnings: [], requests: [location.href] });
  const text = (args) =>
    args.map((a) => (a instanceof Error ? a.stack || String(a) : String(a))).join(' ');
  for (const [method, list, label] of [['error', seen.errors, 'console.error: '],
                                       ['assert', seen.errors, 'console.assert: '],
                                       ['warn', seen.warnings, '']]) {
    const own = console[method];
    console[method] = function (...args) {
      if (method !== 'assert') list.push(label + text(args));
      else if (!args[0]) list.push(label + text(args.slice(1)));
      return own.apply(this, args);
    };
  }
  addEventListener('error', (event) => {
    if (event instanceof ErrorEvent) seen.errors.push('exception: ' + event.message);
    else if (event.target && (event.target.src || event.target.href))
      seen.errors.push('log: failed to load ' + (event.target.src || event.target.href));
  }, true);
  addEventListener('unhandledrejection', (event) => seen.errors.push('exception: ' + event.reason));
  const asked = (url) => seen.requests.push(new URL(url, location.href).href);
  const ownFetch = window.fetch;
  window.fetch = function (input, ...rest) {
    asked(input instanceof Request ? input.url : String(input));
    return ownFetch.call(this, input, ...rest);
  };
  const ownOpen = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    asked(String(url));
    return ownOpen.call(this, method, url, ...rest);
  };
  new PerformanceObserver((list) => list.getEntries().forEach((e) => asked(e.name)))
    .observe({ type: 'resource', buffered: true });
})();
