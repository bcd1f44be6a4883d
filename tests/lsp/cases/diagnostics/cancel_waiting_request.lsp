# A request about a document whose analysis is not made yet waits for it,
# and $/cancelRequest answers it with -32800; the analysis, made later,
# still publishes. A cancel of a request answered already, or never made,
# does nothing. Closing the document fails what waits for it, and shutdown
# cancels what still waits.
=== options manual-analysis
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,"text":"<A/>"}}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}}
<-- {"jsonrpc":"2.0","id":2,"error":{"code":-32800,"message":"the request was cancelled"}}
--> {"jsonrpc":"2.0","id":"pull","method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
--- analyse
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[{"message":"unknown chunk 'A'","*":"*"}]}}
<-- {"jsonrpc":"2.0","id":"pull","result":{"kind":"full","items":[{"message":"unknown chunk 'A'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":"pull"}}
--> {"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":99}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[{"text":"<B/>"}]}}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
--> {"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":3,"error":{"code":-32803,"message":"the document was closed: file:///w/a.vst"}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","diagnostics":[]}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,"text":"<C/>"}}}
--> {"jsonrpc":"2.0","id":4,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
--> {"jsonrpc":"2.0","id":5,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":4,"error":{"code":-32800,"message":"the server is shutting down"}}
<-- {"jsonrpc":"2.0","id":5,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
